#pragma once

// The command line of `tumbleport-headless --balance`.
#include <string>
#include <vector>

namespace balance {

struct BalanceOptions {
    std::string roundsText;  // as given
    int firstRound = 1, lastRound = 1;
    int runs = 0;
    std::string outDir;
    std::vector<int> modes{1, 2};
    int jobs = 0;  // 0: one a core
    long seed = 1;
};

// True when the command line asks for a balance report.
bool wantsBalance(int argc, char** argv);

// Reads the options; on a fault sets `why` (naming the option) and returns false. `help` is set
// for --help.
bool parseBalanceOptions(int argc, char** argv, BalanceOptions& out, bool& help, std::string& why);

extern const char* const kBalanceUsage;

}  // namespace balance
