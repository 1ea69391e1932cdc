#pragma once

// One bot run as the balance driver sees it: what was asked, the rounds the child reported, or
// why the run failed.
#include <string>
#include <vector>

namespace balance {

// A run to make: one round of `mode` from its start, or (unlimited) mode 2 from round 1 through
// the lobby until game over.
struct RunJob {
    int mode = 1;
    int round = 1;
    bool unlimited = false;
    long seed = 1;
};

struct Hit {
    int kind = 0;  // street kind of the row of the hit
    int code = 0;  // hit code
};

// One line of the bot's output: one finished round.
struct RoundLine {
    int mode = 0, round = 0;
    long seed = 0;
    bool cleared = false;
    long frames = 0;
    int livesLost = 0, coins = 0;
    long score = 0;
    std::vector<Hit> hits;
    std::string deathCause;  // "" when cleared, "hit" or "drill"
    Hit deathHit;            // when the cause is "hit"
    std::string text;        // the line as printed
};

// How a child process ended, and what it printed.
struct ChildOutcome {
    std::string out;
    std::string errHead, errTail;  // the start and (beyond the start) the end of its standard error
    std::string startError;        // set when it could not be started
    int exitCode = -1;             // when it exited
    int signal = 0;                // when a signal ended it
    bool answered = false;         // it printed all it had to
    bool timedOut = false;         // killed for running too long
    bool outputCut = false;        // it printed more than was kept
};

struct RunResult {
    RunJob job;
    std::vector<RoundLine> rounds;
    std::string failure;  // empty when the run went well
    bool ok() const { return failure.empty(); }
};

// Reads one bot round line; false (with `why`) when it is not one.
bool parseRoundLine(const std::string& line, RoundLine& out, std::string& why);

// Whether `out` holds all that a run of `job` prints: its round line, or for unlimited play a
// last line of a lost round (game over).
bool answersJob(const RunJob& job, const std::string& out);

// Judges a child's run of `job`: it must end normally and print round lines that answer the job
// (one line of the asked round, or the rounds of an unlimited run), nothing else.
RunResult readRun(const RunJob& job, const ChildOutcome& child);

}  // namespace balance
