/*
 * Reduces the results of all runs to the numbers a report shows. aggregate makes one pass over the
 * results, keeping counts and raw samples for each pair of mode and round, with unlimited runs
 * kept apart. A second pass summarizes the samples and adds the rounds up into modes. Failed runs
 * are counted and listed, but give no samples. The result depends only on the input, apart from
 * the order of the failures, which follows the order of the results.
 */
#include "figures.h"

#include <algorithm>
#include <numeric>

namespace balance {
namespace {

// The value at fraction `q` of a sorted sample, interpolated between neighbours.
double quantile(const std::vector<double>& sorted, double q) {
    // The sample must not be empty, or size() - 1 would wrap round. For 10, 20, 30, 40 and q =
    // 0.9, `at` is 2.7, so the result is 30 + 10 * 0.7 = 37.
    double at = q * double(sorted.size() - 1);
    size_t low = size_t(at);
    // Keeps the upper neighbour inside the sample when `low` is already the last element, as with
    // a single value.
    size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - double(low));
}

// Any other cause adds nothing, so a run that ended without a death can be passed in as well.
void addDeath(Causes& deaths, const RoundLine& line) {
    if (line.deathCause == "drill")
        ++deaths.drill;
    else if (line.deathCause == "hit")
        deaths.addHit(line.deathHit);
}

void mergeCounts(std::map<int, int>& into, const std::map<int, int>& from) {
    for (auto [key, n] : from) into[key] += n;
}

void merge(Causes& into, const Causes& from) {
    into.drill += from.drill;
    mergeCounts(into.byKind, from.byKind);
    mergeCounts(into.byCode, from.byCode);
}

// Gives 0 when there were no good runs, which avoids a division by zero.
double rate(int part, int whole) {
    return whole > 0 ? double(part) / double(whole) : 0;
}

struct RoundSamples {
    std::vector<double> clearSeconds, livesLost, coins, score;
};

}  // namespace

// Takes its argument by value because it sorts it; callers that are done with a sample move it in.
Summary summarize(std::vector<double> values) {
    Summary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.count = int(values.size());
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    s.median = quantile(values, 0.5);
    s.p10 = quantile(values, 0.1);
    s.p90 = quantile(values, 0.9);
    s.min = values.front();
    s.max = values.back();
    return s;
}

int Causes::total() const {
    int n = drill;
    // addHit raises both maps together, so adding byCode as well would count each hit twice.
    for (auto [kind, count] : byKind) n += count;
    return n;
}

Figures aggregate(const std::vector<RunResult>& results) {
    Figures figures;
    std::map<std::pair<int, int>, RoundFigures> rounds;
    std::map<std::pair<int, int>, RoundSamples> samples;
    std::vector<double> reached;
    for (const RunResult& result : results) {
        const RunJob& job = result.job;
        // Counts failed runs too, as does the count for unlimited play. The `runs` of a round or
        // mode holds good runs only.
        ++figures.runs;
        if (!result.ok()) {
            ++figures.failed;
            figures.failures.push_back({job, result.failure});
        }
        if (job.unlimited) {
            figures.hasUnlimited = true;
            UnlimitedFigures& u = figures.unlimited;
            ++u.runs;
            if (!result.ok()) {
                ++u.failed;
                continue;
            }
            // Relies on a good result having at least one round line. The last one tells where the
            // game ended.
            const RoundLine& last = result.rounds.back();
            ++u.reached[last.round];
            reached.push_back(last.round);
            addDeath(u.deaths, last);
            continue;
        }
        // The entry is made before the failure check, so a round whose runs all failed still
        // appears, with 0 good runs.
        RoundFigures& r = rounds[{job.mode, job.round}];
        r.mode = job.mode;
        r.round = job.round;
        if (!result.ok()) {
            ++r.failed;
            continue;
        }
        const RoundLine& line = result.rounds.front();
        RoundSamples& s = samples[{job.mode, job.round}];
        ++r.runs;
        if (line.cleared) {
            ++r.cleared;
            // Frames are counted at 60 a second: 1800 frames give 30 seconds. Only cleared runs
            // are timed, so this sample can be smaller than the others.
            s.clearSeconds.push_back(double(line.frames) / 60.0);
        }
        s.livesLost.push_back(line.livesLost);
        s.coins.push_back(line.coins);
        s.score.push_back(double(line.score));
        for (const Hit& hit : line.hits) r.hits.addHit(hit);
        addDeath(r.deaths, line);
    }
    figures.unlimited.reachedSummary = summarize(std::move(reached));

    // The map is ordered by mode and then round, so the rounds of a mode come together in rising
    // order.
    for (auto& [key, r] : rounds) {
        RoundSamples& s = samples[key];
        r.clearRate = rate(r.cleared, r.runs);
        r.clearSeconds = summarize(std::move(s.clearSeconds));
        r.livesLost = summarize(std::move(s.livesLost));
        r.coins = summarize(std::move(s.coins));
        r.score = summarize(std::move(s.score));
        // Thanks to that order, comparing with the last mode is enough to know when a new one
        // begins.
        if (figures.modes.empty() || figures.modes.back().mode != r.mode) {
            figures.modes.emplace_back();
            figures.modes.back().mode = r.mode;
        }
        ModeFigures& m = figures.modes.back();
        m.runs += r.runs;
        m.failed += r.failed;
        m.cleared += r.cleared;
        merge(m.deaths, r.deaths);
        merge(m.hits, r.hits);
        m.rounds.push_back(r);
    }
    // Worked out from the totals, so rounds weigh by their good runs: 8 of 10 and 1 of 2 give 9 /
    // 12 = 0.75, not the mean of the two rates.
    for (ModeFigures& m : figures.modes) m.clearRate = rate(m.cleared, m.runs);
    return figures;
}

// Numbers without a name keep their value in the label, so kind 3 reads "kind 3" and stays
// distinct in a chart.
std::string streetKindName(int kind) {
    switch (kind) {
        case 1:
            return "original";
        case 2:
            return "door";
        case 4:
            return "line-boom";
        case 5:
            return "trap";
        case 6:
            return "teleport";
        case 7:
            return "speed";
        case 8:
            return "crash-brick";
        case 9:
            return "wander";
        case 99:
            return "space station";
        case 100:
            return "resting";
        default:
            return "kind " + std::to_string(kind);
    }
}

std::string hitCodeName(int code) {
    // The number always leads and the effect is added where one is listed: 3 gives "code 3 (two
    // lives)", while 2 stays "code 2".
    std::string name = "code " + std::to_string(code);
    switch (code) {
        case 1:
        case 6:
        case 9:
            return name + " (one life)";
        case 3:
        case 7:
            return name + " (two lives)";
        case 4:
            return name + " (struck down)";
        case 5:
            return name + " (crushed)";
        default:
            return name;
    }
}

}  // namespace balance
