// tumbleport-headless: runs the game without a window from a script of timed inputs and prints
// JSON state dumps. See usage() for the command line.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/MyLocal.h"
#include "balance_driver.h"
#include "bot_run.h"
#include "command_line.h"
#include "engine/log.h"
#include "engine/startup_clock.h"
#include "game_host.h"
#include "play_script.h"
#include "project_version.h"
#include "save_problems.h"
#include "script.h"
#include "soak/soak.h"
#include "temporary_folder.h"
#include "whole_number.h"

namespace {

constexpr const char* kName = "tumbleport-headless";

// Shared by printHelp(), which writes it to standard output, and usage(), which writes it to
// standard error.
constexpr const char* kSynopsis =
    "usage: tumbleport-headless [--seed N] [--data DIR] [--lang CODE]\n"
    "         [--start SCENE] [--mode 1|2] [--round N] [--server URL]\n"
    "         [--first-frame-clock] [--end-clock] SCRIPT\n"
    "       tumbleport-headless --bot [--rounds K] [--seed N] [--data DIR] [--lang CODE]\n"
    "         [--start SCENE] [--mode 1|2] [--round N] [--server URL]\n"
    "       tumbleport-headless --soak FRAMES [--seed N] [--data DIR]\n";

// The defaults named in this text live elsewhere: seed 1 in GameHost's constructor, 20 rounds in
// main(). Change them together.
void printHelp() {
    std::cout << kSynopsis
              << "Runs the game without a window from SCRIPT (a file, or - for standard input)\n"
                 "and prints a JSON state dump on standard output for each \"dump\".\n"
                 "  --seed N         seed of the random numbers (default 1)\n"
                 "  --data DIR       folder of the saved settings and progress (default: a fresh\n"
                 "                   temporary folder, removed at exit)\n"
                 "  --lang CODE      language code (ja, de, en, es, fr, ko, zh_CN)\n"
                 "  --start SCENE    title (default), options, tutorial, lobby (a new run of\n"
                 "                   --mode) or play (a round at once)\n"
                 "  --mode 1|2       play mode of the run: 1 stage, 2 unlimited\n"
                 "  --round N        the round to play\n"
                 "  --server URL     send the game's requests to the score server at URL and\n"
                 "                   answer them with its replies (without it, the script's\n"
                 "                   answer commands do)\n"
                 "  --first-frame-clock  at the end of the first frame, print the monotonic\n"
                 "                   clock on standard error: \"first frame: clock=SECONDS\"\n"
                 "  --end-clock      once the script's last command has run, print the clock\n"
                 "                   likewise: \"script end: clock=SECONDS\"\n"
                 "  --bot            the autopilot plays instead of a script (no SCRIPT): from\n"
                 "                   --start (default lobby), one JSON line per round that ends;\n"
                 "                   without --data in a fresh temporary folder, without --server\n"
                 "                   with a score server of its own on loopback\n"
                 "  --rounds K       with --bot: stop after K rounds have ended (default 20); an\n"
                 "                   unlimited run also stops at its game over\n"
                 "  --version        print the version and quit\n"
                 "script commands, one a line ('#' starts a comment):\n"
                 "  frames N, down|move|up|cancel ID X Y, swipe X Y DX DY, wheel X Y DX DY, back,\n"
                 "  text STRING, type ESCAPED, erase, compose ESCAPED, answer TEXT, answer-empty,\n"
                 "  answer-to ID ESCAPED, background, foreground, hud-pause, hud-resume,\n"
                 "  set KEY bool|int|double|text VALUE, dump, station\n"
                 "a header before every other command says how the run starts (a recorded\n"
                 "session's): seed N, lang CODE, start SCENE, mode 1|2, round N and\n"
                 "preset KEY TYPE VALUE (a key written before the game starts); options given\n"
                 "on the command line win\n"
                 "tumbleport-headless --balance ROUNDS --runs N --out DIR ... writes a balance\n"
                 "report of bot runs (--balance --help lists its options)\n";
}

// Returns the exit status for a command line that can't be run, so callers can write `return
// usage(...)`. An unreadable script file also ends here with 2, while a fault inside a script
// gives 1.
int usage(const std::string& why) {
    std::cerr << kName << ": " << why << "\n" << kSynopsis << "(--help lists the options)\n";
    return 2;
}

// Start-up problems of the store (a data folder that cannot be used, a file set aside) go to
// standard error as well as to the dump's log.
void reportStoreProblems() {
    // Searching backwards from position 0 can match only at the start of the line, so "store: x"
    // is printed and "the store: x" is not.
    for (const std::string& line : eng::log::lines())
        if (line.rfind("store: ", 0) == 0) std::cerr << kName << ": " << line << "\n";
}

// The language to use for `code`: itself, or English (with a warning) when the game has none.
std::string checkedLanguage(const std::string& code) {
    if (MyLocal::holdsLanguage(code)) return code;
    std::cerr << kName << ": warning: unknown language '" << code << "' ("
              << MyLocal::languageNames() << "); English is used\n";
    return "en";
}

}  // namespace

// Works in stages that each may end the program: the soak and balance modes, command line parsing,
// help and version, the bot, then reading the script and completing the options from its header.
// Only after that is a data folder made and the game started, so a bad option or script leaves
// nothing behind.
int main(int argc, char** argv) {
    // Both modes get the raw arguments and must be tried before the parser below, which has none
    // of their own options registered.
    if (headless::soak::soakRequested(argc, argv)) return headless::soak::soakMain(argc, argv);
    if (balance::wantsBalance(argc, argv)) return balance::runBalance(argc, argv);
    headless::GameOptions options;
    bool firstFrameClock = false, endClock = false;
    bool bot = false;
    long rounds = 20;
    std::vector<std::string> scripts;
    bool version = false;
    cmdline::CommandLine line;
    line.request("--version", version);
    line.flag("--first-frame-clock", firstFrameClock);
    line.flag("--end-clock", endClock);
    line.flag("--bot", bot);
    line.arguments(scripts);
    // A handler returns the reason for refusing its value, or an empty string to accept it. The
    // seed is stored only when accepted, so an unset seed stays distinct from a seed of 0.
    line.option("--seed", [&](const std::string& v) {
        long n = 0;
        std::string why = cmdline::readWholeNumber("--seed", v, n);
        if (why.empty()) options.seed = n;
        return why;
    });
    line.option("--mode", [&](const std::string& v) -> std::string {
        if (!cmdline::isPlayMode(v, options.mode)) return "--mode needs 1 or 2";
        return {};
    });
    line.option("--round", [&](const std::string& v) -> std::string {
        if (!cmdline::isRound(v, options.round))
            return "--round needs a round number from 1 to " + std::to_string(cmdline::kMaxRound);
        return {};
    });
    // The range starts at 1, so "--rounds 0" is refused rather than taken as a run without rounds.
    line.option("--rounds", [&](const std::string& v) -> std::string {
        if (!cmdline::isWholeNumberIn(v, 1, LONG_MAX, rounds))
            return "--rounds needs a whole number above 0";
        return {};
    });
    line.option("--server", [&](const std::string& v) -> std::string {
        if (!v.starts_with("http://") && !v.starts_with("https://"))
            return "--server needs an http:// or https:// address";
        options.serverUrl = v;
        return {};
    });
    // An unknown language isn't an error: the handler warns, stores "en" and accepts, so the run
    // goes on.
    line.option("--lang", [&](const std::string& v) {
        options.language = checkedLanguage(v);
        return std::string();
    });
    line.text("--data", options.dataDir);
    // Only stores the name. It is checked after help and version have had their turn, so --help
    // works even beside an unknown scene.
    line.text("--start", options.startScene);
    if (std::string why = line.parse(cmdline::argumentsOf(argc, argv)); !why.empty())
        return usage(why);
    // Help wins when --version is given too. Both come before the script checks, so neither needs
    // a SCRIPT.
    if (line.helpAsked()) {
        printHelp();
        return 0;
    }
    if (version) {
        std::cout << kName << " " TP_VERSION_TEXT "\n";
        return 0;
    }
    if (scripts.size() > 1) return usage("only one script may be given");
    std::string scriptPath = scripts.empty() ? "" : scripts[0];
    // Exactly one source of input is required: the autopilot or one script.
    if (bot && !scriptPath.empty()) return usage("--bot plays without a script");
    if (!bot && scriptPath.empty()) return usage("no script given");
    // Noted before the script's header can fill in startScene, so that a bad name is blamed on the
    // right source: the command line here, with status 2, or the script further down, with status
    // 1.
    bool startFromCommandLine = !options.startScene.empty();
    if (startFromCommandLine) {
        std::string why = headless::GameHost::checkStartScene(options.startScene);
        if (!why.empty()) return usage("--start: " + why);
    }
    // Leaves before the temporary folder below is made, because runBot() sees to its own when
    // dataDir is empty.
    if (bot) return headless::runBot(options, rounds, std::cout);

    headless::ParseResult script;
    if (scriptPath == "-") {
        script = headless::parseScript(std::cin);
    } else {
        // On Linux a folder can be opened as a stream and then yields no lines, so it would pass
        // for an empty script. The overload with an error code doesn't throw, and a missing path
        // gives false and goes on to the open test.
        std::error_code ignored;
        if (std::filesystem::is_directory(scriptPath, ignored))
            return usage(scriptPath + " is a folder, not a script");
        std::ifstream file(scriptPath);
        if (!file) return usage("cannot read " + scriptPath);
        script = headless::parseScript(file);
    }
    // The whole script is parsed before the game is built, so a mistake in its last line stops the
    // run before its first frame.
    if (!script.error.empty()) {
        std::cerr << kName << ": " << scriptPath << ": " << script.error << "\n";
        return 1;
    }
    // Applied after the command line has been read, so that options given there can take
    // precedence over the header's.
    headless::applyHeader(script.header, options);
    // A language from the command line was checked already, so only the header's can warn.
    if (!options.language.empty()) options.language = checkedLanguage(options.language);
    if (!startFromCommandLine && !options.startScene.empty()) {
        std::string why = headless::GameHost::checkStartScene(options.startScene);
        if (!why.empty()) {
            std::cerr << kName << ": " << scriptPath << ": start: " << why << "\n";
            return 1;
        }
    }
    // Without --data a run never touches the player's own progress.
    std::unique_ptr<headless::TemporaryFolder> freshData;
    if (options.dataDir.empty()) {
        freshData = std::make_unique<headless::TemporaryFolder>("tumbleport-");
        // An empty path means that the folder could not be made. Going on would leave dataDir
        // empty, and GameHost would then keep the store's default path.
        if (freshData->path().empty()) {
            std::cerr << kName << ": cannot make a temporary data folder\n";
            return 1;
        }
        options.dataDir = freshData->path();
    }

    headless::SaveProblemReporter saving(kName, std::cerr);
    // The two clock hooks are set only when asked for, while store problems are reported in each
    // scripted run.
    headless::PlayMarks marks;
    if (firstFrameClock) marks.firstFrame = eng::printFirstFrameClock;
    marks.gameBuilt = reportStoreProblems;
    if (endClock) marks.scriptEnd = [] { eng::printClock("script end"); };
    // playScript() finishes before the locals are destroyed, so the reporter and the temporary
    // folder outlast the game.
    return headless::playScript(options, script.commands, std::cout, saving, marks);
}
