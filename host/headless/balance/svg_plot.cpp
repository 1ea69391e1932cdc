/*
 * Draws line and bar charts as complete SVG text on a fixed canvas. Each chart first scans its
 * data for the range, derives axes whose ends fall on round ticks, and only then maps values to
 * pixels. An Svg object collects the output in drawing order, so the frame lies under the series
 * and later series lie over earlier ones. A series' index picks its colour and its legend row,
 * which ties the two together.
 */
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "markup_escape.h"

namespace balance {
namespace {

// In pixels. The wide right margin holds the legend and the deep bottom one the tick labels,
// slanted if need be, and the axis title. What remains for the plot is 460 by 270.
constexpr double kWidth = 740, kHeight = 400;
constexpr double kLeft = 70, kRight = 210, kTop = 40, kBottom = 90;
// About the width of a character of the labels, to tell when they would run into each other.
constexpr double kCharWidth = 7;
constexpr double kPlotW = kWidth - kLeft - kRight, kPlotH = kHeight - kTop - kBottom;
constexpr int kTickCount = 6;
constexpr const char* kColours[] = {"#1f6fb4", "#e0621b", "#2a9d48", "#c2334a",
                                    "#7b52ab", "#8c6d31", "#d6589f", "#5f6b73"};

// Wraps round after the eight colours, so a ninth series shares the colour of the first.
std::string colour(size_t i) {
    return kColours[i % std::size(kColours)];
}

// Two decimals with trailing zeros removed: 12.50 becomes "12.5" and 100.00 becomes "100". The
// format always writes a decimal point, so the trimming stops there and cannot eat the zeros of
// 100. A tiny negative value would come out as "-0", hence the last test.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// A tick's label: as few decimals as the step needs, and no trailing zeros.
std::string tickLabel(double v, double step) {
    // A step of 0.5 gives 0.3 rounded up, one decimal; 0.01 gives two. The small subtraction keeps
    // a logarithm that lands just above a whole number from adding a needless decimal.
    int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Only a label with a point may be trimmed, or "100" would shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

// low and high are the first and last tick, not the limits of the data. The ticks are evenly
// spaced, so the first two give the step.
struct Axis {
    std::vector<double> ticks;
    double low = 0, high = 1;
    double step() const { return ticks.size() > 1 ? ticks[1] - ticks[0] : 1; }
};

// Relies on niceTicks returning at least one tick.
Axis axisFor(double low, double high, double minStep = 0) {
    Axis a;
    a.ticks = niceTicks(low, high, kTickCount, minStep);
    a.low = a.ticks.front();
    a.high = a.ticks.back();
    return a;
}

// The y axis: from zero (or below, for negative data) to the top of the data or `yTop`; whole
// steps for data of whole numbers (counts).
Axis valueAxis(double dataLow, double dataHigh, double yTop, bool whole = false) {
    // Zero is on the axis whatever the data, so bars have a base line. If all data is zero and
    // yTop is not set, the range would be empty and yPixel would divide by zero; the axis then
    // runs from 0 to 1.
    double high = std::max({dataHigh, yTop, 0.0});
    double low = std::min(dataLow, 0.0);
    if (high <= low) high = low + 1;
    return axisFor(low, high, whole ? 1 : 0);
}

// Series drawn later are drawn thinner, and dashed, so that one lying on an earlier one leaves
// it showing round its edges and between its dashes.
double strokeWidth(size_t index, size_t count) {
    // Three series get widths 6, 4 and 2. The index must be below count, as the subtraction is
    // unsigned.
    return 2 + 2 * double(count - 1 - index);
}

// SVG y grows downwards, so y.low maps to 310, the bottom of the plot, and y.high to 40, its top.
double yPixel(const Axis& y, double v) {
    return kTop + kPlotH - (v - y.low) / (y.high - y.low) * kPlotH;
}

class Svg {
  public:
    // Opens the document and draws what both chart types share; finish() must close it.
    explicit Svg(const ChartText& text) {
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(kWidth)
             << "\" height=\"" << num(kHeight) << "\" viewBox=\"0 0 " << num(kWidth) << ' '
             << num(kHeight) << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
             << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
        label(kLeft + kPlotW / 2, 22, text.title, "middle",
              "font-size=\"15\" font-weight=\"bold\"");
        label(kLeft + kPlotW / 2, kHeight - 8, text.xLabel, "middle");
        out_ << "<text transform=\"translate(18 " << num(kTop + kPlotH / 2)
             << ") rotate(-90)\" text-anchor=\"middle\">" << tpmarkup::escapeMarkup(text.yLabel)
             << "</text>\n";
    }

    // The text is escaped, but extra is written as it is and must be valid attributes.
    void label(double x, double y, const std::string& text, const char* anchor,
               const std::string& extra = "") {
        out_ << "<text x=\"" << num(x) << "\" y=\"" << num(y) << "\" text-anchor=\"" << anchor
             << '"' << (extra.empty() ? "" : " ") << extra << '>' << tpmarkup::escapeMarkup(text)
             << "</text>\n";
    }

    void line(double x1, double y1, double x2, double y2, const std::string& style) {
        out_ << "<line x1=\"" << num(x1) << "\" y1=\"" << num(y1) << "\" x2=\"" << num(x2)
             << "\" y2=\"" << num(y2) << "\" " << style << "/>\n";
    }

    // Grid lines and labels of the y axis, and the two axis lines.
    void frame(const Axis& y) {
        for (double t : y.ticks) {
            double py = yPixel(y, t);
            line(kLeft, py, kLeft + kPlotW, py, "stroke=\"#dddddd\"");
            line(kLeft - 5, py, kLeft, py, "stroke=\"black\"");
            // The shift of 4 pixels centres the text on its grid line, since SVG places text by
            // its baseline.
            label(kLeft - 8, py + 4, tickLabel(t, y.step()), "end");
        }
        line(kLeft, kTop, kLeft, kTop + kPlotH, "stroke=\"black\"");
        line(kLeft, kTop + kPlotH, kLeft + kPlotW, kTop + kPlotH, "stroke=\"black\"");
    }

    void legend(size_t index, const std::string& name) {
        double x = kLeft + kPlotW + 16, y = kTop + 10 + double(index) * 20;
        out_ << "<rect x=\"" << num(x) << "\" y=\"" << num(y - 9)
             << "\" width=\"12\" height=\"12\" fill=\"" << colour(index) << "\"/>\n";
        label(x + 18, y + 2, name, "start");
    }

    void beginSeries(const std::string& name) {
        out_ << "<g class=\"series\" data-name=\"" << tpmarkup::escapeMarkup(name) << "\">\n";
    }
    void endSeries() { out_ << "</g>\n"; }
    // For elements without a helper; the caller escapes any text it writes here.
    std::ostringstream& raw() { return out_; }

    std::string finish() {
        out_ << "</svg>\n";
        return out_.str();
    }

  private:
    std::ostringstream out_;
};

}  // namespace

std::vector<double> niceTicks(double low, double high, int count, double minStep) {
    // An empty range is widened to one unit, as the logarithm below needs a positive span.
    if (!(high > low)) high = low + 1;
    double rough = (high - low) / std::max(count - 1, 1);
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    // Takes the first of 1, 2, 5 or 10 times the power that is no smaller than the rough step. For
    // 1 to 20 with count 6, the rough step is 3.8 and the power 1, so the step is 5 and the ticks
    // are 0, 5, 10, 15 and 20. The tolerance keeps a rough step that is a hair over 2 from jumping
    // to 5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough * (1 - 1e-9)) {
            step = m * power;
            break;
        }
    step = std::max(step, minStep);
    // Rounds outwards so that the ticks enclose the data; the tolerance avoids an extra tick when
    // a limit already lies on one.
    double first = std::floor(low / step + 1e-9) * step;
    double last = std::ceil(high / step - 1e-9) * step;
    std::vector<double> ticks;
    // Repeated addition gathers rounding error, so the bound has some slack or the last tick could
    // be lost. A value that should be zero is set to exactly zero.
    for (double t = first; t <= last + step * 1e-6; t += step)
        ticks.push_back(std::fabs(t) < step * 1e-9 ? 0 : t);
    return ticks;
}

std::string lineChartSvg(const ChartText& text, const std::vector<LineSeries>& series) {
    double xLow = INFINITY, xHigh = -INFINITY, yLow = 0, yHigh = 0;
    bool wholeX = true;
    for (const LineSeries& s : series)
        for (auto [x, y] : s.points) {
            // A point whose y is NaN still counts for the x range, so a gap at either end keeps
            // its place on the axis.
            wholeX = wholeX && x == std::floor(x);
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
            if (!std::isnan(y)) {
                yLow = std::min(yLow, y);
                yHigh = std::max(yHigh, y);
            }
        }
    // Still inverted means that there were no points at all.
    if (xLow > xHigh) xLow = 0, xHigh = 1;
    // Whole x values (rounds) get whole ticks.
    Axis xa = axisFor(xLow, xHigh, wholeX ? 1 : 0);
    Axis ya = valueAxis(yLow, yHigh, text.yTop);
    auto xPixel = [&](double v) { return kLeft + (v - xa.low) / (xa.high - xa.low) * kPlotW; };

    Svg svg(text);
    svg.frame(ya);
    for (double t : xa.ticks) {
        double px = xPixel(t);
        svg.line(px, kTop + kPlotH, px, kTop + kPlotH + 5, "stroke=\"black\"");
        svg.label(px, kTop + kPlotH + 18, tickLabel(t, xa.step()), "middle");
    }
    for (size_t i = 0; i < series.size(); ++i) {
        const LineSeries& s = series[i];
        const double width = strokeWidth(i, series.size());
        svg.legend(i, s.name);
        svg.beginSeries(s.name);
        std::string path;
        bool pen = false;
        for (auto [x, y] : s.points) {
            // Lifts the pen: the next valid point starts a new stretch with a move instead of a
            // line.
            if (std::isnan(y)) {
                pen = false;
                continue;
            }
            path += (pen ? " L" : " M") + num(xPixel(x)) + ' ' + num(yPixel(ya, y));
            pen = true;
        }
        // Each piece begins with a space, and substr drops the first one.
        if (!path.empty())
            svg.raw() << "<path d=\"" << path.substr(1) << "\" fill=\"none\" stroke=\"" << colour(i)
                      << "\" stroke-width=\"" << num(width) << '"'
                      << (i > 0 ? " stroke-dasharray=\"8 5\"" : "") << "/>\n";
        // The circles carry the tooltips, and they alone make a point visible that has gaps on
        // both sides.
        for (auto [x, y] : s.points)
            if (!std::isnan(y))
                svg.raw() << "<circle cx=\"" << num(xPixel(x)) << "\" cy=\"" << num(yPixel(ya, y))
                          << "\" r=\"" << num(width / 2 + 2) << "\" fill=\"" << colour(i)
                          << "\"><title>"
                          << tpmarkup::escapeMarkup(s.name + ": " + num(x) + ", " + num(y))
                          << "</title></circle>\n";
        svg.endSeries();
    }
    return svg.finish();
}

std::string barChartSvg(const ChartText& text, const std::vector<std::string>& categories,
                        const std::vector<BarSeries>& series) {
    double yLow = 0, yHigh = 0;
    bool whole = true;
    for (const BarSeries& s : series)
        for (double v : s.values) {
            yLow = std::min(yLow, v);
            yHigh = std::max(yHigh, v);
            whole = whole && v == std::floor(v);
        }
    Axis ya = valueAxis(yLow, yHigh, text.yTop, whole);
    Svg svg(text);
    svg.frame(ya);
    // Each category gets an equal share of the width, and its bars fill the middle 80 % of it.
    // With 10 categories and 2 series a group is 46 wide and a bar 18.4.
    double group = kPlotW / double(std::max<size_t>(categories.size(), 1));
    double bar = group * 0.8 / double(std::max<size_t>(series.size(), 1));
    // Labels wider than their bars are slanted so that they do not run into each other.
    size_t longest = 0;
    for (const std::string& c : categories) longest = std::max(longest, c.size());
    // With 10 categories the limit is 41.4 pixels, so labels of 5 characters stay level and one of
    // 6, estimated at 42, slants them all.
    bool slant = double(longest) * kCharWidth > group * 0.9;
    // Beyond about twenty categories only every n-th is labelled.
    size_t every = (categories.size() + 19) / 20;
    for (size_t c = 0; c < categories.size(); c += std::max<size_t>(every, 1)) {
        double px = kLeft + group * (double(c) + 0.5), py = kTop + kPlotH + 16;
        if (slant)
            svg.raw() << "<text transform=\"translate(" << num(px + 4) << ' ' << num(py - 6)
                      << ") rotate(-40)\" text-anchor=\"end\">"
                      << tpmarkup::escapeMarkup(categories[c]) << "</text>\n";
        else
            svg.label(px, py, categories[c], "middle");
    }
    for (size_t i = 0; i < series.size(); ++i) {
        const BarSeries& s = series[i];
        svg.legend(i, s.name);
        svg.beginSeries(s.name);
        // Stops at the shorter of the two lists, so a series with missing values just leaves its
        // last places empty.
        for (size_t c = 0; c < categories.size() && c < s.values.size(); ++c) {
            double v = s.values[c];
            double x = kLeft + group * (double(c) + 0.1) + bar * double(i);
            // One end of a bar is always the zero line. For a negative value zero becomes the top
            // and the value the base, which keeps the height from going negative.
            double top = yPixel(ya, std::max(v, 0.0)), base = yPixel(ya, std::min(v, 0.0));
            svg.raw() << "<rect x=\"" << num(x) << "\" y=\"" << num(top) << "\" width=\""
                      << num(bar) << "\" height=\"" << num(base - top) << "\" fill=\"" << colour(i)
                      << "\"><title>"
                      << tpmarkup::escapeMarkup(s.name + ", " + categories[c] + ": " + num(v))
                      << "</title></rect>\n";
        }
        svg.endSeries();
    }
    return svg.finish();
}

}  // namespace balance
