/*
 * Turns the page's flat list of names and values into PageOptions, checking values as it goes. The
 * first bad argument ends the parse with a message in the result's error. Options set before it
 * stay filled in, so a caller looks at the error first. A name given twice keeps its last value.
 */
#include "page_options.h"

#include <charconv>

#include "game_host.h"
#include "script.h"

namespace web {
namespace {

constexpr long kMaxRepeat = 1000;

// The whole text must be the number: from_chars stops at the first character that doesn't fit, so
// "12x" leaves `end` short and fails, as do the empty text and a value too large for a long.
bool parseLong(const std::string& s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

ParsedPageOptions parsePageOptions(const std::vector<std::string>& args) {
    ParsedPageOptions parsed;
    PageOptions& o = parsed.options;
    auto fail = [&](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return fail("the parameter " + args[i] + " needs a value");
        const std::string &name = args[i], &value = args[i + 1];
        long n = 0;
        if (name == "--seed") {
            if (!parseLong(value, n)) return fail("seed needs a whole number");
            o.seed = n;
        } else if (name == "--start") {
            if (std::string why = headless::GameHost::checkStartScene(value); !why.empty())
                return fail("start: " + why);
            o.startScene = value;
        } else if (name == "--mode") {
            if (!parseLong(value, n) || (n != 1 && n != 2)) return fail("mode needs 1 or 2");
            o.mode = int(n);
        } else if (name == "--round") {
            if (!parseLong(value, n) || n < 1 || n > headless::kMaxRound)
                return fail("round needs a round number from 1 to " +
                            std::to_string(headless::kMaxRound));
            o.round = int(n);
        } else if (name == "--server") {
            if (!value.starts_with("http://") && !value.starts_with("https://"))
                return fail("server needs an http:// or https:// address");
            o.serverUrl = value;
        } else if (name == "--script-file") {
            o.scriptFile = value;
        } else if (name == "--script") {
            o.scriptName = value;
        } else if (name == "--repeat") {
            if (!parseLong(value, n) || n < 1 || n > kMaxRepeat)
                return fail("repeat needs a number from 1 to " + std::to_string(kMaxRepeat));
            o.repeat = int(n);
        } else if (name == "--bot") {
            // Any value but "1", such as "true", turns it off without an error.
            o.bot = value == "1";
        } else if (name == "--mute") {
            o.mute = value == "1";
        } else {
            return fail("unknown parameter " + name);
        }
    }
    // Checked after the loop, since the pairs may come in any order and repeat may precede
    // script-file.
    if (o.repeat > 1 && o.scriptFile.empty()) return fail("repeat needs a script");
    return parsed;
}

}  // namespace web
