/*
 * Turns the command line of a soak run into a SoakOptions and hands it to runSoak, with the report
 * going to standard output and progress to standard error. Parsing fills the options first; a bad
 * argument or a request for help then ends the call before any game is started.
 */
#include <climits>
#include <iostream>
#include <string>
#include <string_view>

#include "command_line.h"
#include "soak.h"
#include "whole_number.h"

namespace headless::soak {
namespace {

constexpr const char* kSynopsis =
    "usage: tumbleport-headless --soak FRAMES [--seed N] [--data DIR]\n";

// Returns 2, so a caller can tell a bad command line from a soak that ran and failed, which gives
// 1.
int usage(const std::string& why) {
    std::cerr << "tumbleport-headless: " << why << "\n"
              << kSynopsis << "(--help lists the options)\n";
    return 2;
}

}  // namespace

// Starts at 1 to skip the program name, and matches the whole argument only: "--soak=5" does not
// count.
bool soakRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--soak") return true;
    return false;
}

int soakMain(int argc, char** argv) {
    SoakOptions options;
    cmdline::CommandLine line(" for --soak");
    line.option("--soak", [&](const std::string& v) -> std::string {
        if (!cmdline::isWholeNumberIn(v, 1, LONG_MAX, options.frames))
            return "--soak needs a positive frame count";
        return {};
    });
    line.option("--seed", [&](const std::string& v) {
        // Read into a local first: for "12x" the reader stores 12 before it reports the error, and
        // the seed must not take that.
        long n = 0;
        std::string why = cmdline::readWholeNumber("--seed", v, n);
        if (why.empty()) options.seed = n;
        return why;
    });
    // Without this option dataDir stays empty, which makes the run create its own temporary folder
    // and remove it.
    line.text("--data", options.dataDir);
    if (std::string why = line.parse(cmdline::argumentsOf(argc, argv)); !why.empty())
        return usage(why);
    if (line.helpAsked()) {
        std::cout << kSynopsis
                  << "Plays FRAMES frames through every screen with random touches, swipes,\n"
                     "back keys and typed text, tours of the screens and stretches of bot\n"
                     "play, answering the game's requests at random. Progress goes to standard\n"
                     "error every 100,000 frames, the report to standard output as one line\n"
                     "of JSON. Exits 1 when a screen was never reached or, in a run of 400,000\n"
                     "frames or more, the heap in use grew by more than its margin after the\n"
                     "warm-up.\n"
                     "  --seed N    seed of the soak's and the game's random numbers (default 1)\n"
                     "  --data DIR  folder of the saved settings and progress (default: a\n"
                     "              fresh temporary folder, removed at the end)\n";
        return 0;
    }
    return runSoak(options, std::cout, std::cerr);
}

}  // namespace headless::soak
