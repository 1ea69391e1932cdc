/*
 * Reads and checks the command line of a balance run. Each option has a handler that stores its
 * value in the options or returns the message of its fault. After the parse, a last check looks
 * for the options that must be given, which no single handler can notice.
 */
#include "balance_options.h"

#include <string_view>

#include "command_line.h"
#include "whole_number.h"

namespace balance {
namespace {

constexpr long kMaxRuns = 1000000;
constexpr long kMaxJobs = 1024;

// "N" (rounds 1 to N) or "A-B".
bool parseRounds(std::string_view text, int& first, int& last) {
    // The first round stays 1 when there is no dash, so "5" means 1 to 5 and "3-7" means 3 to 7.
    long a = 1, b = 0;
    size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (!cmdline::isWholeNumber(text, b)) return false;
    } else if (!cmdline::isWholeNumber(text.substr(0, dash), a) ||
               !cmdline::isWholeNumber(text.substr(dash + 1), b)) {
        return false;
    }
    // Checked while still long, so the narrowing to int below cannot lose anything; first and last
    // stay untouched on failure. "7-3" is refused because b < a.
    if (a < 1 || b < a || b > cmdline::kMaxRound) return false;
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
    bool haveRounds = false;
    cmdline::CommandLine line(" for --balance");
    line.calledWhenNoOption("unexpected argument");
    line.option("--balance", [&](const std::string& v) -> std::string {
        if (!parseRounds(v, out.firstRound, out.lastRound))
            return "--balance needs rounds N or A-B (1 <= A <= B <= " +
                   std::to_string(cmdline::kMaxRound) + ")";
        out.roundsText = v;
        haveRounds = true;
        return {};
    });
    line.option("--runs", [&](const std::string& v) -> std::string {
        if (!cmdline::isWholeNumberIn(v, 1, kMaxRuns, out.runs))
            return "--runs needs a number of runs from 1 to " + std::to_string(kMaxRuns);
        return {};
    });
    line.text("--out", out.outDir, "--out needs a folder");
    line.option("--mode", [&](const std::string& v) -> std::string {
        int mode = 0;
        if (!cmdline::isPlayMode(v, mode)) return "--mode needs 1 or 2";
        // Replaces the default pair of modes instead of adding to it.
        out.modes = {mode};
        return {};
    });
    line.option("--jobs", [&](const std::string& v) -> std::string {
        if (!cmdline::isWholeNumberIn(v, 1, kMaxJobs, out.jobs))
            return "--jobs needs a number of processes from 1 to " + std::to_string(kMaxJobs);
        return {};
    });
    line.option("--seed", [&](const std::string& v) -> std::string {
        long n = 0;
        if (std::string why = cmdline::readWholeNumber("--seed", v, n); !why.empty()) return why;
        if (n < 0) return "--seed needs a whole number of 0 or more";
        out.seed = n;
        return {};
    });
    why = line.parse(cmdline::argumentsOf(argc, argv));
    help = line.helpAsked();
    // Help comes before any fault, so --help succeeds even beside a wrong or missing option.
    if (help) return true;
    if (!why.empty()) return false;
    // Only the first missing option is named. The defaults serve as "not given" marks: 0 runs lies
    // outside the accepted range, and rounds need their own flag because their default of 1 is a
    // valid choice.
    if (!haveRounds)
        why = "--balance needs rounds N or A-B";
    else if (out.runs == 0)
        why = "--runs is missing";
    else if (out.outDir.empty())
        why = "--out is missing";
    return why.empty();
}

}  // namespace balance
