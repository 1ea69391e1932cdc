// The charts are well-formed SVG with one group per series, axes with ticks and labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "charts.h"
#include "svg_plot.h"
#include "svg_test_support.h"

namespace balance {
namespace {

using balance_test::readSvg;
using balance_test::SvgFacts;

// Compares whole text entries, so a search for "0" is not satisfied by a label such as "100".
bool hasText(const SvgFacts& f, const std::string& text) {
    return std::find(f.texts.begin(), f.texts.end(), text) != f.texts.end();
}

TEST(SvgPlot, LineChartIsWellFormedWithItsSeriesAndAxes) {
    // Names with markup characters must come out escaped.
    std::vector<LineSeries> series = {
        {"stage <mode 1>", {{1, 100}, {2, 90}, {3, 75}}},
        {"unlimited & more", {{1, 80}, {2, NAN}, {3, 40}}},
    };
    SvgFacts f = readSvg(lineChartSvg({"Clear rate", "round", "cleared (%)", 100}, series));
    ASSERT_TRUE(f.wellFormed) << f.error;
    EXPECT_EQ(f.root, "svg");
    EXPECT_EQ(f.series, (std::vector<std::string>{"stage <mode 1>", "unlimited & more"}));
    EXPECT_EQ(f.marks["stage <mode 1>"], 1 + 3);    // the line and its points
    EXPECT_EQ(f.marks["unlimited & more"], 1 + 2);  // the missing point leaves a gap
    // The lowest value is 40, yet "0" is expected: the vertical axis runs from zero to 100. "1"
    // and "3" are the first and last rounds.
    for (const char* label : {"Clear rate", "round", "cleared (%)", "0", "100", "1", "3"})
        EXPECT_TRUE(hasText(f, label)) << label;
}

TEST(SvgPlot, BarChartHasABarPerCategoryAndSeries) {
    std::vector<std::string> categories = {"original", "door", "drill"};
    std::vector<BarSeries> series = {{"mode 1", {3, 0, 5}}, {"mode 2", {1, 2, 7}}};
    SvgFacts f = readSvg(barChartSvg({"Deaths", "cause", "deaths", 0}, categories, series));
    ASSERT_TRUE(f.wellFormed) << f.error;
    EXPECT_EQ(f.series, (std::vector<std::string>{"mode 1", "mode 2"}));
    // The value for "door" is 0 in this series and still counts as a mark, so a bar of no height
    // is written rather than skipped.
    EXPECT_EQ(f.marks["mode 1"], 3);
    EXPECT_EQ(f.marks["mode 2"], 3);
    // The largest value is 7, so the top label is the next round tick, 8, as in the 0 to 7 case of
    // TicksAreRoundAndCoverTheRange.
    for (const char* label : {"original", "door", "drill", "deaths", "0", "8"})
        EXPECT_TRUE(hasText(f, label)) << label;
}

// Two modes both at 100 %: the line drawn last must not hide the first.
TEST(SvgPlot, ASeriesOnTopOfAnotherLeavesItShowing) {
    std::vector<LineSeries> series = {{"stage", {{1, 100}, {2, 100}}},
                                      {"unlimited", {{1, 100}, {2, 100}}}};
    std::string svg = lineChartSvg({"Clear rate", "round", "cleared (%)", 100}, series);
    size_t first = svg.find("stroke-width=\"4\""), second = svg.find("stroke-width=\"2\"");
    ASSERT_NE(first, std::string::npos) << svg;
    // Both positions must exist before they are compared: npos is the largest size_t, so a missing
    // thin line would pass the order check below.
    ASSERT_NE(second, std::string::npos) << svg;
    // SVG paints elements in document order, so the line of width 4 has to come first for its
    // edges to show on both sides of the line of width 2.
    EXPECT_LT(first, second) << "the wider line underneath";
    EXPECT_NE(svg.find("stroke-dasharray", second), std::string::npos);
}

// Counts (deaths, runs) step by whole numbers, however few there are.
TEST(SvgPlot, CountsGetWholeTicks) {
    // The largest count is 1, a range that would otherwise invite steps of 0.2, as the 0 to 0.9
    // case of niceTicks below gets.
    SvgFacts f = readSvg(barChartSvg({"Deaths", "cause", "deaths", 0}, {"trap", "drill"},
                                     {{"mode 1", {1, 0}}}));
    ASSERT_TRUE(f.wellFormed) << f.error;
    EXPECT_TRUE(hasText(f, "1"));
    EXPECT_FALSE(hasText(f, "0.2"));
    EXPECT_FALSE(hasText(f, "0.5"));
}

TEST(SvgPlot, EmptyDataStillDrawsAxes) {
    SvgFacts line = readSvg(lineChartSvg({"t", "x", "y", 0}, {}));
    // The two charts are empty in different ways: the line chart has no series at all, the bar
    // chart has a named series but no categories or values.
    SvgFacts bars = readSvg(barChartSvg({"t", "x", "y", 0}, {}, {{"none", {}}}));
    EXPECT_TRUE(line.wellFormed) << line.error;
    EXPECT_TRUE(bars.wellFormed) << bars.error;
    EXPECT_TRUE(hasText(line, "0"));
}

// The ends are widened to multiples of the step: 1 to 20 starts at 0, and 0 to 7 ends at 8. A
// range of no width, 3 to 3, is treated as 3 to 4. The 6 passed below is a target, not an exact
// count, since 0 to 7 gets five ticks.
TEST(SvgPlot, TicksAreRoundAndCoverTheRange) {
    struct Case {
        double low, high;
        std::vector<double> ticks;
    } cases[] = {
        {0, 100, {0, 20, 40, 60, 80, 100}}, {0, 7, {0, 2, 4, 6, 8}},
        {1, 20, {0, 5, 10, 15, 20}},        {0, 0.9, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {3, 3, {3, 3.2, 3.4, 3.6, 3.8, 4}},
    };
    for (const Case& c : cases) {
        std::vector<double> ticks = niceTicks(c.low, c.high, 6);
        // Stops the test on a different count, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << ".." << c.high;
        for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
    }
}

// Every chart of a report from figures with both modes and unlimited play.
TEST(SvgPlot, ReportChartsAreWellFormed) {
    Figures figures;
    for (int mode : {1, 2}) {
        ModeFigures m;
        m.mode = mode;
        for (int round = 1; round <= 3; ++round) {
            RoundFigures r;
            r.mode = mode;
            r.round = round;
            r.runs = 4;
            r.cleared = 4 - round;
            r.clearRate = r.cleared / 4.0;
            r.clearSeconds = summarize({20.0 + round, 30.0 + round});
            m.rounds.push_back(r);
        }
        m.deaths.byKind = {{1, 2}, {9, 1}};
        m.deaths.byCode = {{3, 3}};
        m.deaths.drill = 3;
        figures.modes.push_back(m);
    }
    figures.hasUnlimited = true;
    figures.unlimited.reached = {{2, 3}, {5, 1}};
    std::vector<Chart> charts = balanceCharts(figures);
    std::vector<std::string> files;
    for (const Chart& c : charts) {
        files.push_back(c.file);
        SvgFacts f = readSvg(c.svg);
        EXPECT_TRUE(f.wellFormed) << c.file << ": " << f.error;
        EXPECT_FALSE(f.series.empty()) << c.file;
    }
    // The order matters as well as the names: charts are picked below by index, 4 for
    // deaths_by_kind.svg and 6 for unlimited_reached.svg.
    EXPECT_EQ(files, (std::vector<std::string>{"clear_rate.svg", "time_to_clear.svg",
                                               "lives_lost.svg", "coins.svg", "deaths_by_kind.svg",
                                               "deaths_by_code.svg", "unlimited_reached.svg"}));
    SvgFacts kinds = readSvg(charts[4].svg);
    // The third series is expected although the unlimited figures above were given nothing but the
    // rounds reached.
    EXPECT_EQ(kinds.series, (std::vector<std::string>{"stage (mode 1)", "unlimited (mode 2)",
                                                      "unlimited runs' ends"}));
    for (const char* label : {"original", "wander", "drill"}) EXPECT_TRUE(hasText(kinds, label));
    SvgFacts reached = readSvg(charts[6].svg);
    EXPECT_EQ(reached.marks["runs"], 5);  // rounds 1 to 5, the empty ones too
}

}  // namespace
}  // namespace balance
