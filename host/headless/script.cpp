/*
 * Turns script text into a list of commands, checked before the caller runs them. Each line takes
 * one of three paths: "text" and "answer" keep the rest of the line as it stands, "set" checks its
 * value against its type, and the others are checked against the table in grammar(). The first bad
 * line ends the parse with an error and an empty command list.
 */
#include "script.h"

#include <charconv>
#include <map>
#include <sstream>

namespace headless {
namespace {

enum class Arg { Int, Number, Word };

// Argument kinds of every command; "text" takes the rest of its line instead.
const std::map<std::string, std::vector<Arg>>& grammar() {
    // The length of each list is also the required argument count: "swipe" takes exactly four
    // numbers, "dump" takes nothing.
    static const std::map<std::string, std::vector<Arg>> g = {
        {"frames", {Arg::Int}},
        {"down", {Arg::Int, Arg::Number, Arg::Number}},
        {"move", {Arg::Int, Arg::Number, Arg::Number}},
        {"up", {Arg::Int, Arg::Number, Arg::Number}},
        {"cancel", {Arg::Int, Arg::Number, Arg::Number}},
        {"swipe", {Arg::Number, Arg::Number, Arg::Number, Arg::Number}},
        {"back", {}},
        {"dump", {}},
        {"answer-empty", {}},
        {"station", {}},
    };
    return g;
}

// A whole number that fits an int.
bool isInt(const std::string& s) {
    // from_chars must use up the whole word, so "12x" and "1.5" fail, as do "+5" and a number too
    // large for an int.
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// from_chars accepts "nan", and v == v is false just for that, so it is refused.
bool isNumber(const std::string& s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v == v;
}

// Dropping \r lets scripts with Windows line ends parse.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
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
        // Clears the commands already read, so a caller never gets half a script along with an
        // error.
        auto fail = [&](const std::string& why) {
            result.error = "line " + std::to_string(lineNo) + ": " + why + ": " + trim(raw);
            result.commands.clear();
            return result;
        };
        if (cmd.name == "text" || cmd.name == "answer") {
            std::string rest;
            std::getline(words, rest);
            // Only the one separating space goes: "text" followed by two spaces and "hi" gives "
            // hi". A '#' here is part of the text.
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            cmd.args.push_back(rest);
            result.commands.push_back(std::move(cmd));
            continue;
        }
        if (cmd.name == "set") {
            std::string key, type, value;
            words >> key >> type;
            std::getline(words, value);
            if (!value.empty() && value[0] == ' ') value.erase(0, 1);
            // Text keeps its outer spaces; for the other types they would make the value checks
            // fail.
            if (type != "text") value = trim(value);
            if (key.empty() || type.empty())
                return fail("'set' takes KEY bool|int|double|text VALUE");
            bool ok = type == "text"     ? true
                      : type == "int"    ? isInt(value)
                      : type == "double" ? isNumber(value)
                      : type == "bool"   ? value == "true" || value == "false"
                                         : false;
            if (!ok) return fail("bad value '" + value + "' for type '" + type + "'");
            cmd.args = {key, type, value};
            result.commands.push_back(std::move(cmd));
            continue;
        }
        // Comments may follow the arguments of other commands.
        if (size_t hash = line.find('#'); hash != std::string::npos) {
            // The name is read again because it may have touched the comment: "dump#now" was first
            // read as one word and now becomes "dump".
            words = std::istringstream(line.substr(0, hash));
            words >> cmd.name;
        }
        auto it = grammar().find(cmd.name);
        if (it == grammar().end()) return fail("unknown command '" + cmd.name + "'");
        for (std::string w; words >> w;) cmd.args.push_back(w);
        const auto& kinds = it->second;
        if (cmd.args.size() != kinds.size())
            return fail("'" + cmd.name + "' takes " + std::to_string(kinds.size()) + " arguments");
        for (size_t i = 0; i < kinds.size(); ++i) {
            bool ok = kinds[i] == Arg::Int      ? isInt(cmd.args[i])
                      : kinds[i] == Arg::Number ? isNumber(cmd.args[i])
                                                : true;
            if (!ok) return fail("bad argument '" + cmd.args[i] + "'");
        }
        // isInt() has passed, so stoll can't throw, but it lets negative numbers through.
        if (cmd.name == "frames" && std::stoll(cmd.args[0]) < 0)
            return fail("frame count must not be negative");
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace headless
