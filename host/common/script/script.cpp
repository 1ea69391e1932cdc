#include "script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <type_traits>

#include "engine/utf8.h"
#include "script_text.h"

namespace headless {
namespace {

// What a numeric argument holds.
enum class Arg { TouchId, Count, Coordinate };

// Argument kinds of every command but "text", "answer" and "set", which read their own.
const std::map<std::string, std::vector<Arg>>& grammar() {
    static const std::map<std::string, std::vector<Arg>> g = {
        {"frames", {Arg::Count}},
        {"down", {Arg::TouchId, Arg::Coordinate, Arg::Coordinate}},
        {"move", {Arg::TouchId, Arg::Coordinate, Arg::Coordinate}},
        {"up", {Arg::TouchId, Arg::Coordinate, Arg::Coordinate}},
        {"cancel", {Arg::TouchId, Arg::Coordinate, Arg::Coordinate}},
        {"swipe", {Arg::Coordinate, Arg::Coordinate, Arg::Coordinate, Arg::Coordinate}},
        {"back", {}},
        {"dump", {}},
        {"answer-empty", {}},
        {"station", {}},
        {"erase", {}},
        {"wheel", {Arg::Coordinate, Arg::Coordinate, Arg::Coordinate, Arg::Coordinate}},
        {"background", {}},
        {"foreground", {}},
        {"hud-pause", {}},
        {"hud-resume", {}},
    };
    return g;
}

enum class Read { Ok, NotANumber, OutOfRange };

// Reads the whole of `s` as a T (int, float or double). A floating-point value is out of range
// when it overflows or underflows T, or is infinite; NaN is not a number.
template <class T>
Read readNumber(const std::string& s, T& value) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, value);
    if (p != end || ec == std::errc::invalid_argument) return Read::NotANumber;
    if (ec != std::errc()) return Read::OutOfRange;
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) return Read::NotANumber;
        if (std::isinf(value)) return Read::OutOfRange;
    }
    return Read::Ok;
}

// Reads one argument of a command into `value`; why it is wrong, or empty.
std::string readArgument(Arg kind, const std::string& word, double& value) {
    Read read;
    const char* range;
    if (kind == Arg::Coordinate) {
        float f = 0;
        read = readNumber(word, f);
        value = f;
        range = "a coordinate must fit a float";
    } else {
        int n = 0;
        read = readNumber(word, n);
        value = n;
        range = kind == Arg::TouchId ? "a touch id must fit an int" : "a count must fit an int";
        if (read == Read::Ok && kind == Arg::Count && n < 0)
            return "frame count must not be negative";
    }
    if (read == Read::NotANumber) return "bad argument '" + word + "'";
    if (read == Read::OutOfRange) return "'" + word + "' is out of range (" + range + ")";
    return {};
}

// Reads the value of a "set" of `type` into `numbers` (for int and double); why it is wrong, or
// empty.
std::string readValue(const std::string& type, const std::string& value,
                      std::vector<double>& numbers) {
    Read read = Read::Ok;
    if (type == "int") {
        int n = 0;
        read = readNumber(value, n);
        numbers.push_back(n);
    } else if (type == "double") {
        double d = 0;
        read = readNumber(value, d);
        numbers.push_back(d);
    } else if (type == "bool") {
        if (value != "true" && value != "false") read = Read::NotANumber;
    } else if (type != "text") {
        read = Read::NotANumber;
    }
    if (read == Read::NotANumber) return "bad value '" + value + "' for type '" + type + "'";
    if (read == Read::OutOfRange)
        return "value '" + value + "' is out of range for type '" + type + "'";
    return {};
}

// Whether the end of a swipe (start plus distance, as the runner moves the finger) fits a float.
bool swipeEndFits(const std::vector<double>& n) {
    return std::isfinite(float(n[0]) + float(n[2])) && std::isfinite(float(n[1]) + float(n[3]));
}

// `text` with every byte that does not print (control characters, bytes that are not well-formed
// UTF-8) written as \xNN, so a binary line shows in a message as what it holds.
std::string printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        size_t length = eng::text::decodeUtf8At(text, i, c);
        if (length == 0 || c < 0x20 || (c >= 0x7f && c < 0xa0)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += hex;
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The rest of the line after the words read so far, without the one space that parts it from
// them.
std::string restOfLine(std::istringstream& words) {
    std::string rest;
    std::getline(words, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    return rest;
}

// The commands whose whole argument is an escaped text.
bool takesEscapedText(const std::string& name) {
    return name == "type" || name == "compose";
}

// Reads "set" or "preset" (whose text value is escaped) into `cmd`; why it is wrong, or empty.
std::string readSet(std::istringstream& words, Command& cmd) {
    std::string key, type;
    words >> key >> type;
    std::string value = restOfLine(words);
    if (type != "text") value = trim(value);
    if (key.empty() || type.empty())
        return "'" + cmd.name + "' takes KEY bool|int|double|text VALUE";
    if (cmd.name == "preset" && type == "text") {
        auto text = unescapeScriptText(value);
        if (!text) return "bad escape in '" + value + "'";
        value = *text;
    }
    if (std::string why = readValue(type, value, cmd.numbers); !why.empty()) return why;
    cmd.args = {key, type, value};
    return {};
}

bool isHeaderCommand(const std::string& name) {
    return name == "seed" || name == "lang" || name == "start" || name == "mode" ||
           name == "round" || name == "preset";
}

// Takes a header command into `header`; why it is wrong, or empty.
std::string readHeader(std::istringstream& words, Command& cmd, ScriptHeader& header) {
    header.given = true;
    if (cmd.name == "preset") {
        std::string why = readSet(words, cmd);
        if (why.empty()) header.presets.push_back(cmd);
        return why;
    }
    std::string value, extra;
    words >> value >> extra;
    // A comment may follow the argument.
    if (value.empty() || value[0] == '#' || (!extra.empty() && extra[0] != '#'))
        return "'" + cmd.name + "' takes 1 argument";
    if (cmd.name == "lang") {
        header.language = value;
    } else if (cmd.name == "start") {
        header.startScene = value;
    } else if (cmd.name == "seed") {
        long seed = 0;
        if (readNumber(value, seed) != Read::Ok) return "bad seed '" + value + "'";
        header.seed = seed;
    } else {
        int n = 0;
        bool mode = cmd.name == "mode";
        bool fits = readNumber(value, n) == Read::Ok &&
                    (mode ? n == 1 || n == 2 : n >= 1 && n <= kMaxRound);
        if (!fits)
            return mode ? "the mode is 1 or 2"
                        : "the round is a number from 1 to " + std::to_string(kMaxRound);
        (mode ? header.mode : header.round) = n;
    }
    return {};
}

}  // namespace

ParseResult parseScript(std::istream& in) {
    ParseResult result;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        Command cmd;
        cmd.line = lineNo;
        std::istringstream words(line);
        words >> cmd.name;
        if (cmd.name.empty() || cmd.name[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            result.error =
                "line " + std::to_string(lineNo) + ": " + printable(why + ": " + trim(raw));
            result.commands.clear();
            result.header = {};
            return result;
        };
        if (isHeaderCommand(cmd.name)) {
            if (!result.commands.empty())
                return fail("'" + cmd.name + "' belongs before every other command");
            if (std::string why = readHeader(words, cmd, result.header); !why.empty())
                return fail(why);
            continue;
        }
        if (cmd.name == "text" || cmd.name == "answer") {
            cmd.args.push_back(restOfLine(words));
            result.commands.push_back(std::move(cmd));
            continue;
        }
        if (takesEscapedText(cmd.name) || cmd.name == "answer-to") {
            if (cmd.name == "answer-to") {
                std::string id;
                words >> id;
                int n = 0;
                if (readNumber(id, n) != Read::Ok) return fail("'answer-to' takes ID TEXT");
                cmd.numbers.push_back(n);
            }
            std::string rest = restOfLine(words);
            auto text = unescapeScriptText(rest);
            if (!text) return fail("bad escape in '" + rest + "'");
            cmd.args.push_back(*text);
            result.commands.push_back(std::move(cmd));
            continue;
        }
        if (cmd.name == "set") {
            if (std::string why = readSet(words, cmd); !why.empty()) return fail(why);
            result.commands.push_back(std::move(cmd));
            continue;
        }
        // Comments may follow the arguments of other commands.
        if (size_t hash = line.find('#'); hash != std::string::npos) {
            words = std::istringstream(line.substr(0, hash));
            words >> cmd.name;
        }
        auto it = grammar().find(cmd.name);
        if (it == grammar().end()) return fail("unknown command '" + cmd.name + "'");
        for (std::string w; words >> w;) cmd.args.push_back(w);
        const auto& kinds = it->second;
        if (cmd.args.size() != kinds.size())
            return fail("'" + cmd.name + "' takes " + std::to_string(kinds.size()) +
                        (kinds.size() == 1 ? " argument" : " arguments"));
        cmd.numbers.resize(kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i) {
            std::string why = readArgument(kinds[i], cmd.args[i], cmd.numbers[i]);
            if (!why.empty()) return fail(why);
        }
        if (cmd.name == "swipe" && !swipeEndFits(cmd.numbers))
            return fail("the swipe's end does not fit a float");
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace headless
