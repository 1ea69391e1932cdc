#pragma once

#include <ostream>
#include <string>

namespace headless::soak {

struct SoakOptions {
    long frames = 1000000;
    long seed = 1;
    std::string dataDir;  // empty: a fresh temporary folder, removed at the end
};

// Plays the game for `frames` frames through every screen with random hands, tours and bot play,
// answering its requests at random. Writes progress to `err` every 100,000 frames and the report
// as one JSON line to `out`. Returns 1 when a screen was never reached or, in a run of 400,000
// frames or more, the heap in use grew by more than its margin after the warm-up; else 0.
int runSoak(const SoakOptions& options, std::ostream& out, std::ostream& err);

// The `--soak FRAMES [--seed N] [--data DIR]` command line of the headless runner.
bool soakRequested(int argc, char** argv);
int soakMain(int argc, char** argv);

}  // namespace headless::soak
