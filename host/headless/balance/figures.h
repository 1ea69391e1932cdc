#pragma once

// The figures of a balance report, from the runs' results alone (no processes, no files).
#include <map>
#include <string>
#include <vector>

#include "run_result.h"

namespace balance {

// A sample's mean and spread; zeros when it is empty.
struct Summary {
    int count = 0;
    double mean = 0, median = 0, p10 = 0, p90 = 0, min = 0, max = 0;
};
Summary summarize(std::vector<double> values);

// Life-costing hits or deaths, counted by the street kind of the hit's row and by hit code.
struct Causes {
    int drill = 0;  // deaths by the drill (never counted for hits)
    std::map<int, int> byKind, byCode;
    void addHit(const Hit& hit) {
        ++byKind[hit.kind];
        ++byCode[hit.code];
    }
    int total() const;
};

// What the good runs of one round of a mode gave.
struct RoundFigures {
    int mode = 0, round = 0;
    int runs = 0, failed = 0, cleared = 0;
    double clearRate = 0;  // cleared / good runs
    Summary clearSeconds;  // time to clear, cleared runs only
    Summary livesLost, coins, score;
    Causes deaths, hits;
};

struct ModeFigures {
    int mode = 0;
    std::vector<RoundFigures> rounds;  // by round
    int runs = 0, failed = 0, cleared = 0;
    double clearRate = 0;
    Causes deaths, hits;
};

// Unlimited play from round 1 until game over.
struct UnlimitedFigures {
    int runs = 0, failed = 0;
    std::map<int, int> reached;  // round reached (the last round played) -> runs
    Summary reachedSummary;
    Causes deaths;  // what ended the runs
};

struct Failure {
    RunJob job;
    std::string reason;
};

struct Figures {
    std::vector<ModeFigures> modes;  // by mode, single-round runs
    bool hasUnlimited = false;
    UnlimitedFigures unlimited;
    std::vector<Failure> failures;
    int runs = 0, failed = 0;
};

Figures aggregate(const std::vector<RunResult>& results);

// Display names: "original", "door", ... for street kinds, "hit 1 (one life)", ... for codes.
std::string streetKindName(int kind);
std::string hitCodeName(int code);

}  // namespace balance
