#include "balance_options.h"

#include <charconv>
#include <string_view>

#include "whole_number.h"

namespace balance {
namespace {

constexpr long kMaxRound = 100000;
constexpr long kMaxRuns = 1000000;
constexpr long kMaxJobs = 1024;

bool parseLong(std::string_view s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// "N" (rounds 1 to N) or "A-B".
bool parseRounds(std::string_view text, int& first, int& last) {
    long a = 1, b = 0;
    size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (!parseLong(text, b)) return false;
    } else if (!parseLong(text.substr(0, dash), a) || !parseLong(text.substr(dash + 1), b)) {
        return false;
    }
    if (a < 1 || b < a || b > kMaxRound) return false;
    first = int(a);
    last = int(b);
    return true;
}

}  // namespace

const char* const kBalanceUsage =
    "usage: tumbleport-headless --balance ROUNDS --runs N --out DIR [--mode 1|2] [--jobs J]\n"
    "         [--seed BASE]\n";

bool wantsBalance(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--balance") return true;
    return false;
}

bool parseBalanceOptions(int argc, char** argv, BalanceOptions& out, bool& help, std::string& why) {
    help = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            help = true;
            return true;
        }
    bool haveRounds = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool known = arg == "--balance" || arg == "--runs" || arg == "--out" || arg == "--mode" ||
                     arg == "--jobs" || arg == "--seed";
        if (!known) {
            why = arg.starts_with("-") ? "unknown option " + arg + " for --balance"
                                       : "unexpected argument " + arg + " for --balance";
            return false;
        }
        if (i + 1 >= argc) {
            why = arg + " needs a value";
            return false;
        }
        std::string value = argv[++i];
        long n = 0;
        if (arg == "--balance") {
            if (!parseRounds(value, out.firstRound, out.lastRound)) {
                why =
                    "--balance needs rounds N or A-B (1 <= A <= B <= " + std::to_string(kMaxRound) +
                    ")";
                return false;
            }
            out.roundsText = value;
            haveRounds = true;
        } else if (arg == "--runs") {
            if (!parseLong(value, n) || n < 1 || n > kMaxRuns) {
                why = "--runs needs a number of runs from 1 to " + std::to_string(kMaxRuns);
                return false;
            }
            out.runs = int(n);
        } else if (arg == "--out") {
            if (value.empty()) {
                why = "--out needs a folder";
                return false;
            }
            out.outDir = value;
        } else if (arg == "--mode") {
            if (!parseLong(value, n) || (n != 1 && n != 2)) {
                why = "--mode needs 1 or 2";
                return false;
            }
            out.modes = {int(n)};
        } else if (arg == "--jobs") {
            if (!parseLong(value, n) || n < 1 || n > kMaxJobs) {
                why = "--jobs needs a number of processes from 1 to " + std::to_string(kMaxJobs);
                return false;
            }
            out.jobs = int(n);
        } else if (why = headless::readWholeNumber("--seed", value, n); !why.empty()) {
            return false;
        } else if (n < 0) {
            why = "--seed needs a whole number of 0 or more";
            return false;
        } else {
            out.seed = n;
        }
    }
    if (!haveRounds)
        why = "--balance needs rounds N or A-B";
    else if (out.runs == 0)
        why = "--runs is missing";
    else if (out.outDir.empty())
        why = "--out is missing";
    return why.empty();
}

}  // namespace balance
