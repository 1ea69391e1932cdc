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
    size_t maxOutput = 8u << 20;                  // bytes of standard output kept
};

// Runs each command (argv[0] is the program's path; standard input is /dev/null) and calls
// `done(index, outcome)` on the calling thread as each one ends, in the order they end.
void runPool(const std::vector<std::vector<std::string>>& commands, const PoolLimits& limits,
             const std::function<void(size_t, ChildOutcome)>& done);

}  // namespace balance
