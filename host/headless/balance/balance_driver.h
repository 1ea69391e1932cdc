#pragma once

// `tumbleport-headless --balance ROUNDS --runs N --out DIR ...`: plays seeded bot runs in
// child processes of this same program, one a core, and writes the balance report into DIR.
#include <string>
#include <vector>

#include "balance_options.h"
#include "run_result.h"

namespace balance {

// The runs a report needs: for every mode and round, `runs` seeded single-round runs; for mode
// 2 also `runs` unlimited runs from round 1. The longest (unlimited) come first.
std::vector<RunJob> balanceJobs(const BalanceOptions& options);

// The child's command line for `job`: `program --bot ...` with its own data folder.
std::vector<std::string> botCommand(const std::string& program, const RunJob& job,
                                    const std::string& dataDir);

// The whole command: exit 0 when the report was written, 1 when it could not be, 2 for a bad
// command line.
int runBalance(int argc, char** argv);

}  // namespace balance
