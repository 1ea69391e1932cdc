/*
 * Turns the program's arguments into a ParsedOptions and holds the usage text. parseOptions first
 * registers a handler or a target for each option on a CommandLine, then lets parse run over the
 * arguments and fill the Options in place. A handler returns an empty string when it accepts its
 * value and the message for the user otherwise. Rules that join two options are checked after the
 * parse, when both values are known whatever their order. Nothing is printed here: the caller
 * reads error, warning, help and version.
 */
#include "options.h"

#include <limits>

#include "GameApplication.h"
#include "app/MyLocal.h"
#include "command_line.h"
#include "whole_number.h"

namespace desktop {
namespace {

// Inclusive limit for each side: 16384x16384 passes, 16385x1 does not.
constexpr int kMaxWindowSide = 16384;

// Splits at the first 'x', so "960x640" gives 960 and 640, while "1x2x3" leaves "2x3" to be judged
// as the height. The width is handled before the height is looked at, so the pair counts only when
// the result is true.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // The results land in ints, hence this upper end. The tighter window limit is left to the
    // caller, which has a message of its own for it.
    constexpr long kMax = std::numeric_limits<int>::max();
    return cmdline::isWholeNumberIn(text.substr(0, x), 1, kMax, w) &&
           cmdline::isWholeNumberIn(text.substr(x + 1), 1, kMax, h);
}

// Built from kMaxRound, so the messages of --round and --field-preview follow that limit when it
// changes.
std::string roundRange() {
    return "a round number from 1 to " + std::to_string(cmdline::kMaxRound);
}

}  // namespace

// Returns a string literal: it stays valid for the whole run and must not be freed. Defaults are
// typed out by hand, so a changed default in Options has to be repeated here.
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

// The handlers hold references to result and its options, so both must live until parse is done.
// After a failure the options may be partly filled; look at error first.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options& o = result.options;
    cmdline::CommandLine line;
    line.request("--version", result.version);
    // The list's type is deduced from its first element, which is why only that one spells out
    // std::pair.
    for (auto [name, out] : {std::pair{"--mute", &o.mute},
                             {"--gles", &o.gles},
                             {"--stats", &o.stats},
                             {"--ad-slot", &o.adSlot},
                             {"--first-frame-clock", &o.firstFrameClock},
                             {"--bot", &o.bot}})
        line.flag(name, *out);
    // The handler indexes v[0] and v[1] and relies on the count of 2 given here.
    line.option("--field-preview", 2, "--field-preview needs ROUND and MODE",
                [&o](const std::vector<std::string>& v) -> std::string {
                    if (!cmdline::isRound(v[0], o.previewRound))
                        return "--field-preview needs " + roundRange();
                    if (!cmdline::isPlayMode(v[1], o.previewMode))
                        return "--field-preview needs mode 1 (stage) or 2 (unlimited)";
                    return {};
                });
    line.option("--window", [&o](const std::string& v) -> std::string {
        if (!parseSize(v, o.windowWidth, o.windowHeight))
            return "--window needs WIDTHxHEIGHT, for example 960x640";
        if (o.windowWidth > kMaxWindowSide || o.windowHeight > kMaxWindowSide)
            return "--window is too large (at most " + std::to_string(kMaxWindowSide) + "x" +
                   std::to_string(kMaxWindowSide) + ")";
        return {};
    });
    line.option("--seed", [&o](const std::string& v) {
        // Read into a local first, so that o.seed stays empty unless the number was accepted;
        // empty means the clock is used.
        long seed = 0;
        std::string why = cmdline::readWholeNumber("--seed", v, seed);
        if (why.empty()) o.seed = seed;
        return why;
    });
    line.option("--mode", [&o](const std::string& v) -> std::string {
        if (!cmdline::isPlayMode(v, o.mode)) return "--mode needs 1 (stage) or 2 (unlimited)";
        return {};
    });
    line.option("--round", [&o](const std::string& v) -> std::string {
        if (!cmdline::isRound(v, o.round)) return "--round needs " + roundRange();
        return {};
    });
    line.option("--preview-moves", [&o](const std::string& v) -> std::string {
        // Giving 0 equals leaving the option out, so it also passes the later check that
        // --preview-moves needs --field-preview.
        if (!cmdline::isWholeNumberIn(v, 0, 100000, o.previewMoves))
            return "--preview-moves needs a number of cells from 0";
        return {};
    });
    line.option("--start", [&o](const std::string& v) -> std::string {
        if (!GameApplication::startSceneNamed(v))
            return "--start needs title, options, tutorial, lobby or play";
        o.startScene = v;
        return {};
    });
    line.option("--frames", [&o](const std::string& v) -> std::string {
        // Starts at 1 because 0 in o.frames stands for running until closed.
        if (!cmdline::isWholeNumberIn(v, 1, std::numeric_limits<int>::max(), o.frames))
            return "--frames needs a positive whole number";
        return {};
    });
    line.option("--lang", [&](const std::string& v) -> std::string {
        o.language = v;
        // An unknown language is no error: the warning keeps the name that was typed, "en" takes
        // its place and parsing goes on.
        if (!MyLocal::holdsLanguage(v)) {
            result.warning =
                "unknown language '" + v + "' (" + MyLocal::languageNames() + "); English is used";
            o.language = "en";
        }
        return {};
    });
    line.text("--data", o.dataDir);
    line.text("--server", o.serverUrl);
    line.text("--record", o.recordFile);
    line.text("--screenshot", o.screenshotFile);
    // Returns a copy of result, so a warning set earlier travels with the error.
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    // Tested before help and version, so an error from parse wins over both.
    if (std::string why = line.parse(args); !why.empty()) return fail(why);
    // Leaves before the checks across options: --version with a lone --preview-moves 5 is not an
    // error.
    if (line.helpAsked() || result.version) {
        result.help = line.helpAsked();
        return result;
    }
    // Rounds count from 1, so a nonzero previewRound tells that --field-preview was given.
    if (o.previewRound && !o.startScene.empty())
        return fail("--field-preview and --start exclude each other");
    if (o.previewMoves && !o.previewRound) return fail("--preview-moves needs --field-preview");
    if (o.previewRound && !o.recordFile.empty())
        return fail("--record records the game, not the field preview");
    // The picture is of the last frame, so the run needs an end: without --frames it is one frame,
    // with --frames 30 it stays 30.
    if (!o.screenshotFile.empty() && o.frames == 0) o.frames = 1;
    return result;
}

}  // namespace desktop
