#pragma once

// Line and bar charts as stand-alone SVG documents: axes with ticks and labels, a title and a
// legend. Each series is one <g class="series" data-name="..."> element.
#include <string>
#include <utility>
#include <vector>

namespace balance {

struct ChartText {
    std::string title, xLabel, yLabel;
    double yTop = 0;  // the y axis ends at least here (e.g. 100 for a percentage); 0: from the data
};

// Points (x, y) joined in order of x; a NaN y leaves a gap.
struct LineSeries {
    std::string name;
    std::vector<std::pair<double, double>> points;
};

// One value per category.
struct BarSeries {
    std::string name;
    std::vector<double> values;
};

std::string lineChartSvg(const ChartText& text, const std::vector<LineSeries>& series);
std::string barChartSvg(const ChartText& text, const std::vector<std::string>& categories,
                        const std::vector<BarSeries>& series);

// Evenly spaced round values covering [low, high], about `count` of them (steps of 1, 2 or 5
// times a power of ten, at least `minStep`).
std::vector<double> niceTicks(double low, double high, int count, double minStep = 0);


}  // namespace balance
