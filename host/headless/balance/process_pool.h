#pragma once

// Runs programs as child processes, a fixed number at a time, and collects what each printed
// and how it ended. A child that crashes, hangs past the time limit or floods its output only
// fails its own run.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "run_result.h"

namespace balance {

struct PoolLimits {
    int slots = 1;                                // children at once
    std::chrono::milliseconds timeLimit{600000};  // a child still running then is killed
    // A child that has printed all it had to (see `answered`) and is still running this much
    // later is killed too: it hangs on its way out.
    std::chrono::milliseconds exitGrace{30000};
    size_t maxOutput = 8u << 20;  // bytes of standard output kept
    // Asked between waits: once true, no child starts, the running ones are stopped, and the
    // pool returns without their outcomes.
    std::function<bool()> stop;
};

// Whether the standard output of child `index` so far is all it had to print.
using Answered = std::function<bool(size_t index, const std::string& out)>;

// Runs each command (argv[0] is the program's path; standard input is /dev/null) and calls
// `done(index, outcome)` on the calling thread as each one ends, in the order they end.
void runPool(const std::vector<std::vector<std::string>>& commands, const PoolLimits& limits,
             const Answered& answered, const std::function<void(size_t, ChildOutcome)>& done);

}  // namespace balance
