#include "options.h"

#include <charconv>
#include <limits>

#include "GameApplication.h"
#include "app/MyLocal.h"

namespace desktop {
namespace {

template <class Int>
bool parseInt(const std::string& text, Int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

constexpr int kMaxWindowSide = 16384;

bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h) && w > 0 && h > 0;
}

// Reads `text` into `out`; on failure, why, naming `option`.
template <class Int>
std::string readWholeNumber(const std::string& option, const std::string& text, Int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    if (ec == std::errc::result_out_of_range && ptr == end)
        return option + " is out of range (" + std::to_string(std::numeric_limits<Int>::min()) +
               " to " + std::to_string(std::numeric_limits<Int>::max()) + ")";
    if (ec != std::errc() || ptr != end || text.empty()) return option + " needs a whole number";
    return {};
}

bool parseMode(const std::string& text, int& mode) {
    return parseInt(text, mode) && (mode == 1 || mode == 2);
}

constexpr int kMaxRound = 100000;

std::string roundRange() {
    return "a round number from 1 to " + std::to_string(kMaxRound);
}

bool parseRound(const std::string& text, int& round) {
    return parseInt(text, round) && round >= 1 && round <= kMaxRound;
}

}  // namespace

const char* usageText() {
    return "usage: tumbleport [options]\n"
           "  --window WxH        window size in screen pixels (default 960x640)\n"
           "  --seed N            seed of the random numbers\n"
           "  --data DIR          folder of the saved settings and progress\n"
           "  --lang CODE         language code (ja, de, en, es, fr, ko, zh_CN)\n"
           "  --mute              no sound\n"
           "  --server URL        base address of the score server (default: one of its own,\n"
           "                      started in-process on loopback, data in the data folder)\n"
           "  --start SCENE       open on title (default), options, tutorial, lobby (a new\n"
           "                      run of --mode 1|2) or play: a round at once (with --mode\n"
           "                      1|2 and --round N)\n"
           "  --gles              use OpenGL ES 2.0 rather than desktop OpenGL\n"
           "  --ad-slot           show where the game's advertising banner would stand\n"
           "  --field-preview ROUND MODE\n"
           "                      show the play field of a round in mode 1 (stage) or 2\n"
           "                      (unlimited); keys or swipes move the shuttle a cell\n"
           "  --preview-moves N   the preview first climbs N cells on its own\n"
           "  --screenshot FILE   write the last frame as a PNG picture and quit\n"
           "  --bot               the autopilot plays, at normal speed, as a demo (without\n"
           "                      --data and no nickname stored, in a temporary folder)\n"
           "  --frames N          run N frames, one logic step each, then quit (1 with\n"
           "                      --screenshot)\n"
           "  --record FILE       record the session as a tumbleport-headless script, which\n"
           "                      replays it; its final state dump goes to FILE.dump.json\n"
           "  --stats             print draw calls, quads, texture uploads, frame time and\n"
           "                      frame rate once a second (F3 shows them on screen)\n"
           "  --first-frame-clock once the first frame is shown, print the monotonic clock on\n"
           "                      standard error as \"first frame: clock=SECONDS\"\n"
           "  --version           print the version and quit\n"
           "keys: F11 or Alt+Enter fullscreen, F3 render statistics, Escape back,\n"
           "      arrows/WASD/keypad swipe\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options& o = result.options;
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            return result;
        }
        if (arg == "--version") {
            result.version = true;
            return result;
        }
        if (arg == "--mute") {
            o.mute = true;
            continue;
        }
        if (arg == "--gles") {
            o.gles = true;
            continue;
        }
        if (arg == "--stats") {
            o.stats = true;
            continue;
        }
        if (arg == "--ad-slot") {
            o.adSlot = true;
            continue;
        }
        if (arg == "--first-frame-clock") {
            o.firstFrameClock = true;
            continue;
        }
        if (arg == "--bot") {
            o.bot = true;
            continue;
        }
        if (arg == "--field-preview") {
            if (i + 2 >= args.size()) return fail("--field-preview needs ROUND and MODE");
            if (!parseRound(args[i + 1], o.previewRound))
                return fail("--field-preview needs " + roundRange());
            if (!parseMode(args[i + 2], o.previewMode))
                return fail("--field-preview needs mode 1 (stage) or 2 (unlimited)");
            i += 2;
            continue;
        }
        bool takesValue = arg == "--window" || arg == "--seed" || arg == "--data" ||
                          arg == "--lang" || arg == "--screenshot" || arg == "--frames" ||
                          arg == "--server" || arg == "--start" || arg == "--mode" ||
                          arg == "--round" || arg == "--preview-moves" || arg == "--record";
        if (!takesValue) return fail("unknown option " + arg);
        if (i + 1 >= args.size()) return fail(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--window") {
            if (!parseSize(value, o.windowWidth, o.windowHeight))
                return fail("--window needs WIDTHxHEIGHT, for example 960x640");
            if (o.windowWidth > kMaxWindowSide || o.windowHeight > kMaxWindowSide)
                return fail("--window is too large (at most " + std::to_string(kMaxWindowSide) +
                            "x" + std::to_string(kMaxWindowSide) + ")");
        } else if (arg == "--seed") {
            long seed = 0;
            if (std::string why = readWholeNumber("--seed", value, seed); !why.empty())
                return fail(why);
            o.seed = seed;
        } else if (arg == "--mode") {
            if (!parseMode(value, o.mode)) return fail("--mode needs 1 (stage) or 2 (unlimited)");
        } else if (arg == "--round") {
            if (!parseRound(value, o.round)) return fail("--round needs " + roundRange());
        } else if (arg == "--preview-moves") {
            if (!parseInt(value, o.previewMoves) || o.previewMoves < 0 || o.previewMoves > 100000)
                return fail("--preview-moves needs a number of cells from 0");
        } else if (arg == "--start") {
            if (!GameApplication::startSceneNamed(value))
                return fail("--start needs title, options, tutorial, lobby or play");
            o.startScene = value;
        } else if (arg == "--frames") {
            if (!parseInt(value, o.frames) || o.frames <= 0)
                return fail("--frames needs a positive whole number");
        } else if (value.empty()) {
            return fail(arg + " needs a value");
        } else if (arg == "--data") {
            o.dataDir = value;
        } else if (arg == "--lang") {
            o.language = value;
            if (!MyLocal::holdsLanguage(value)) {
                result.warning = "unknown language '" + value + "' (" + MyLocal::languageNames() +
                                 "); English is used";
                o.language = "en";
            }
        } else if (arg == "--server") {
            o.serverUrl = value;
        } else if (arg == "--record") {
            o.recordFile = value;
        } else {
            o.screenshotFile = value;
        }
    }
    if (o.previewRound && !o.startScene.empty())
        return fail("--field-preview and --start exclude each other");
    if (o.previewMoves && !o.previewRound) return fail("--preview-moves needs --field-preview");
    if (o.previewRound && !o.recordFile.empty())
        return fail("--record records the game, not the field preview");
    if (!o.screenshotFile.empty() && o.frames == 0) o.frames = 1;
    return result;
}

}  // namespace desktop
