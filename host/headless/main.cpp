// tumbleport-headless: runs the game without a window from a script of timed inputs and prints
// JSON state dumps. See usage() for the command line.
#include <charconv>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/log.h"
#include "game_host.h"
#include "runner.h"
#include "script.h"

namespace {

int usage(const std::string& why) {
    std::cerr << "tumbleport-headless: " << why << "\n"
              << "usage: tumbleport-headless [--seed N] [--data DIR] [--lang CODE]\n"
              << "         [--start SCENE] [--mode 1|2] [--round N] [--server URL] SCRIPT\n"
              << "SCRIPT is a file, or - for standard input. --server sends the game's requests\n"
              << "to the score server at URL instead of waiting for the script's answers.\n";
    return 2;
}

bool parseInt(const char* text, long& out) {
    std::string_view s(text);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    headless::GameOptions options;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool takesValue = arg == "--seed" || arg == "--data" || arg == "--lang" ||
                          arg == "--start" || arg == "--mode" || arg == "--round" ||
                          arg == "--server";
        if (takesValue) {
            if (i + 1 >= argc) return usage(arg + " needs a value");
            const char* v = argv[++i];
            long n = 0;
            if (arg == "--seed") {
                if (!parseInt(v, n)) return usage("--seed needs a whole number");
                options.seed = n;
            } else if (arg == "--mode") {
                if (!parseInt(v, n) || (n != 1 && n != 2)) return usage("--mode needs 1 or 2");
                options.mode = int(n);
            } else if (arg == "--round") {
                if (!parseInt(v, n) || n < 1 || n > 100000)
                    return usage("--round needs a round number from 1");
                options.round = int(n);
            } else if (arg == "--data") {
                options.dataDir = v;
            } else if (arg == "--lang") {
                options.language = v;
            } else if (arg == "--server") {
                std::string url = v;
                if (!url.starts_with("http://") && !url.starts_with("https://"))
                    return usage("--server needs an http:// or https:// address");
                options.serverUrl = url;
            } else {
                options.startScene = v;
            }
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return usage("unknown option " + arg);
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else {
            return usage("only one script may be given");
        }
    }
    if (scriptPath.empty()) return usage("no script given");
    if (!options.startScene.empty()) {
        std::string why = headless::GameHost::checkStartScene(options.startScene);
        if (!why.empty()) return usage("--start: " + why);
    }

    headless::ParseResult script;
    if (scriptPath == "-") {
        script = headless::parseScript(std::cin);
    } else {
        std::ifstream file(scriptPath);
        if (!file) return usage("cannot read " + scriptPath);
        script = headless::parseScript(file);
    }
    if (!script.error.empty()) {
        std::cerr << "tumbleport-headless: " << scriptPath << ": " << script.error << "\n";
        return 1;
    }

    eng::log::setEcho(false);
    headless::Runner runner;
    headless::GameHost game(options);
    game.addTo(runner);
    return runner.run(script.commands, std::cout);
}
