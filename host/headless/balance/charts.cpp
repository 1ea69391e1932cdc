/*
 * Draws the figures of a report as SVG charts and returns them in display order, each with its
 * file name and title. balanceCharts picks the charts: line and cause charts when there are
 * single-round figures, and a bar chart of the rounds reached when there was unlimited play.
 * perRound turns the figures into lines, and causeChart turns death counts into bars; both take
 * small functions that select what to read, so one helper serves several charts. The drawing
 * itself is left to lineChartSvg and barChartSvg.
 */
#include "charts.h"

#include <cmath>
#include <functional>
#include <set>

#include "svg_plot.h"

namespace balance {
namespace {

using RoundValue = std::function<double(const RoundFigures&)>;

// One line a mode: the value of each of its rounds.
std::vector<LineSeries> perRound(const Figures& figures,
                                 const std::vector<std::pair<std::string, RoundValue>>& values) {
    // Series are grouped by mode, then by value: two modes with median and 90th percentile give
    // four lines, the first named "stage (mode 1), median".
    std::vector<LineSeries> series;
    for (const ModeFigures& m : figures.modes)
        for (const auto& [suffix, value] : values) {
            LineSeries s{modeName(m.mode) + suffix, {}};
            for (const RoundFigures& r : m.rounds) s.points.push_back({r.round, value(r)});
            series.push_back(std::move(s));
        }
    return series;
}

Chart lineChart(const std::string& file, const ChartText& text,
                const std::vector<LineSeries>& series) {
    return {file, text.title, lineChartSvg(text, series)};
}

// NaN (a gap in the line) for a round with no cleared run.
double whenCleared(const RoundFigures& r, double value) {
    // An empty sample is summarized as zeros, and plotting those would look like an instant clear.
    return r.clearSeconds.count > 0 ? value : NAN;
}

// Deaths by category (`key` picks the counts), one bar series a mode and one for the ends of
// unlimited runs; the drill is a category of its own.
Chart causeChart(const Figures& figures, const std::string& file, const std::string& title,
                 const std::string& xLabel,
                 const std::function<const std::map<int, int>&(const Causes&)>& key,
                 const std::function<std::string(int)>& name) {
    // Holds pointers into `figures` to avoid copying the counts, so it must not outlive that
    // argument.
    std::vector<std::pair<std::string, const Causes*>> groups;
    for (const ModeFigures& m : figures.modes) groups.push_back({modeName(m.mode), &m.deaths});
    if (figures.hasUnlimited) groups.push_back({"unlimited runs' ends", &figures.unlimited.deaths});
    // The union of the keys of all groups, in rising order, gives every series the same
    // categories. If mode 1 has kind 2 five times and kind 5 once, and mode 2 has kind 5 three
    // times, the bars are 5, 1 and 0, 3, each followed by the drill count.
    std::set<int> keys;
    for (const auto& [label, causes] : groups)
        for (const auto& [k, n] : key(*causes)) keys.insert(k);
    std::vector<std::string> categories;
    for (int k : keys) categories.push_back(name(k));
    categories.push_back("drill");
    std::vector<BarSeries> series;
    for (const auto& [label, causes] : groups) {
        BarSeries s{label, {}};
        for (int k : keys) {
            // find and end must come from the same map, which holds only because `key` returns a
            // reference and not a copy.
            auto it = key(*causes).find(k);
            s.values.push_back(it == key(*causes).end() ? 0 : it->second);
        }
        // Goes last to match the "drill" category added after the named ones; bars are matched to
        // categories by position.
        s.values.push_back(causes->drill);
        series.push_back(std::move(s));
    }
    ChartText text{title, xLabel, "deaths", 0};
    return {file, title, barChartSvg(text, categories, series)};
}

}  // namespace

std::string modeName(int mode) {
    // Unknown modes still get a readable name, such as "mode 3".
    return mode == 1   ? "stage (mode 1)"
           : mode == 2 ? "unlimited (mode 2)"
                       : "mode " + std::to_string(mode);
}

std::vector<Chart> balanceCharts(const Figures& figures) {
    std::vector<Chart> charts;
    if (!figures.modes.empty()) {
        // clearRate is a fraction, so 0.75 is drawn as 75.
        charts.push_back(lineChart(
            "clear_rate.svg", {"Clear rate by round", "round", "cleared runs (%)", 100},
            perRound(figures, {{"", [](const RoundFigures& r) { return 100 * r.clearRate; }}})));
        // Both lines break at the same rounds, since the gap depends on the number of cleared runs
        // and not on the value.
        charts.push_back(lineChart(
            "time_to_clear.svg", {"Time to clear by round", "round", "seconds", 0},
            perRound(figures,
                     {{", median",
                       [](const RoundFigures& r) { return whenCleared(r, r.clearSeconds.median); }},
                      {", 90th pct.", [](const RoundFigures& r) {
                           return whenCleared(r, r.clearSeconds.p90);
                       }}})));
        charts.push_back(lineChart(
            "lives_lost.svg", {"Lives lost by round", "round", "lives lost (mean)", 0},
            perRound(figures, {{"", [](const RoundFigures& r) { return r.livesLost.mean; }}})));
        charts.push_back(lineChart(
            "coins.svg", {"Coins gained by round", "round", "coins (mean)", 0},
            perRound(figures, {{"", [](const RoundFigures& r) { return r.coins.mean; }}})));
        // The return type has to be spelled out: without it the lambda would return a copy of the
        // map, and the std::function in causeChart would hand on a reference to a dead temporary.
        auto byKind = [](const Causes& c) -> const std::map<int, int>& { return c.byKind; };
        auto byCode = [](const Causes& c) -> const std::map<int, int>& { return c.byCode; };
        charts.push_back(causeChart(figures, "deaths_by_kind.svg", "Causes of death by street kind",
                                    "street kind of the fatal hit", byKind, streetKindName));
        charts.push_back(causeChart(figures, "deaths_by_code.svg", "Causes of death by hit code",
                                    "hit code of the fatal hit", byCode,
                                    [](int code) { return "code " + std::to_string(code); }));
    }
    if (figures.hasUnlimited) {
        const UnlimitedFigures& u = figures.unlimited;
        std::vector<std::string> categories;
        BarSeries runs{"runs", {}};
        // The map is sorted, so its last key is the furthest round reached. When no unlimited run
        // succeeded it is empty, and the chart shows round 1 with a zero bar.
        int last = u.reached.empty() ? 1 : u.reached.rbegin()->first;
        for (int round = 1; round <= last; ++round) {
            categories.push_back(std::to_string(round));
            // Rounds where no run ended get a zero so that the axis has no holes: ends at round 3
            // twice and at round 5 once give 0, 0, 2, 0, 1.
            auto it = u.reached.find(round);
            runs.values.push_back(it == u.reached.end() ? 0 : it->second);
        }
        ChartText text{"Unlimited play: round reached", "round reached (game over)", "runs", 0};
        charts.push_back(
            {"unlimited_reached.svg", text.title, barChartSvg(text, categories, {runs})});
    }
    return charts;
}

}  // namespace balance
