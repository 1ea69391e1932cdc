/*
 * Turns finished figures into the one-page HTML report and into the plain-text findings near its
 * top. The page is streamed front to back into one string stream: settings, findings, chart
 * images, a table for each mode, causes of death, unlimited play, failures. Small formatters feed
 * the section writers; some return finished markup and others plain text, so a caller has to know
 * which it holds before escaping. The figures arrive ready, and the code here mainly chooses,
 * sorts and formats them. Charts are linked by file name, not embedded.
 */
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "markup_escape.h"
#include "report.h"
#include "svg_plot.h"

namespace balance {
namespace {

// Caps the list on the page: of 250 failures it shows 200 and refers to balance.json, which holds
// them all, for the other 50.
constexpr size_t kFailuresShown = 200;

// Keeps trailing zeros, unlike the chart labels, so 12 becomes "12.0" and the figures of a column
// line up.
std::string fixed(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// "1 run", "2 runs".
std::string count(long n, const std::string& noun, const std::string& nouns = "") {
    // The plural defaults to the noun plus "s"; an irregular noun brings its own, as "process"
    // does with "processes". Zero takes the plural, "0 runs".
    return std::to_string(n) + " " + (n == 1 ? noun : nouns.empty() ? noun + "s" : nouns);
}

// The rounds as given ("20" or "5-9") as a reader says them: "rounds 1&ndash;20".
std::string roundsText(const std::string& given) {
    // Without a dash the range starts at round 1, so "20" gives first "1" and last "20", while
    // "5-9" is split at the dash. "1" and "7-7" both collapse to the singular form. The parts are
    // escaped here and joined with an entity, so the result is markup and must not be escaped
    // again.
    size_t dash = given.find('-');
    std::string first = dash == std::string::npos ? "1" : given.substr(0, dash);
    std::string last = dash == std::string::npos ? given : given.substr(dash + 1);
    if (first == last) return "round " + tpmarkup::escapeMarkup(first);
    return "rounds " + tpmarkup::escapeMarkup(first) + "&ndash;" + tpmarkup::escapeMarkup(last);
}

// Takes a fraction of one: 0.875 becomes "87.5 %". The result holds no markup, so it serves the
// page and the plain-text headlines alike.
std::string percent(double rate) {
    return fixed(100 * rate) + " %";
}

// Returns markup, not to be escaped again. An empty summary becomes a dash, as there is no median
// to show.
std::string spread(const Summary& s, int decimals = 1) {
    if (s.count == 0) return "&ndash;";
    return fixed(s.median, decimals) + " <small>(" + fixed(s.p10, decimals) + "&ndash;" +
           fixed(s.p90, decimals) + ")</small>";
}

// Plain text, which the caller escapes. The round of an unlimited job is ignored, since such a run
// starts at round 1.
std::string jobName(const RunJob& j) {
    std::string name = "mode " + std::to_string(j.mode);
    name += j.unlimited ? " unlimited from round 1" : " round " + std::to_string(j.round);
    return name + ", seed " + std::to_string(j.seed);
}

// "original 12, drill 3": the causes, most frequent first.
std::string causeList(const Causes& c, const std::map<int, int>& byKey, std::string (*name)(int)) {
    // byKey picks the breakdown, by street kind or by hit code. Drill deaths are counted outside
    // both maps, so they are appended as a part of their own and show up in either breakdown.
    std::vector<std::pair<int, std::string>> parts;
    for (auto [key, n] : byKey) parts.push_back({n, name(key)});
    if (c.drill > 0) parts.push_back({c.drill, "drill"});
    // Stable, so equal counts keep their order: ascending keys, then drill. With 3 for key 1, 12
    // for key 2 and 3 drills, the list runs key 2, key 1, drill.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out;
    for (const auto& [n, label] : parts)
        out += (out.empty() ? "" : ", ") + tpmarkup::escapeMarkup(label) + " " + std::to_string(n);
    return out.empty() ? "&ndash;" : out;
}

// Here m.runs is printed as the number of good runs without subtracting m.failed, so it must
// already leave the failed ones out. The total for unlimited play is different and includes them.
void roundTable(std::ostringstream& html, const ModeFigures& m) {
    html << "<h2>" << tpmarkup::escapeMarkup(modeName(m.mode)) << "</h2>\n<p>"
         << count(m.runs, "good run") << ", " << m.failed << " failed; cleared "
         << percent(m.clearRate) << ".</p>\n"
         << "<table>\n<tr><th>round</th><th>runs</th><th>failed</th><th>cleared</th>"
            "<th>time to clear, s<br><small>median (10th&ndash;90th pct.)</small></th>"
            "<th>lives lost<br><small>mean</small></th><th>coins<br><small>mean</small></th>"
            "<th>score<br><small>mean</small></th><th>deaths</th></tr>\n";
    for (const RoundFigures& r : m.rounds)
        html << "<tr><td>" << r.round << "</td><td>" << r.runs << "</td><td>" << r.failed
             << "</td><td>" << percent(r.clearRate) << "</td><td>" << spread(r.clearSeconds)
             << "</td><td>" << fixed(r.livesLost.mean, 2) << "</td><td>" << fixed(r.coins.mean)
             << "</td><td>" << fixed(r.score.mean, 0) << "</td><td>"
             << causeList(r.deaths, r.deaths.byKind, [](int k) { return streetKindName(k); })
             << "</td></tr>\n";
    html << "</table>\n";
}

// The kind and code columns are two views of the same deaths, not figures to be added up. The last
// column covers hits that cost a life, whether or not they ended the run.
void causeTable(std::ostringstream& html, const Figures& f) {
    html << "<h2>Causes of death</h2>\n<table "
            "class=\"causes\">\n<tr><th></th><th>deaths</th><th>by street kind</th>"
            "<th>by hit code</th><th>life-costing hits, by street kind</th></tr>\n";
    // These lambdas must not capture anything, because causeList takes a plain function pointer.
    auto kind = [](int k) { return streetKindName(k); };
    auto code = [](int c) { return hitCodeName(c); };
    for (const ModeFigures& m : f.modes)
        html << "<tr><th>" << tpmarkup::escapeMarkup(modeName(m.mode)) << "</th><td>"
             << m.deaths.total() << "</td><td>" << causeList(m.deaths, m.deaths.byKind, kind)
             << "</td><td>" << causeList(m.deaths, m.deaths.byCode, code) << "</td><td>"
             << causeList(m.hits, m.hits.byKind, kind) << "</td></tr>\n";
    // No hits are given for unlimited runs, but the empty last cell is still written so that the
    // row keeps its five columns.
    if (f.hasUnlimited) {
        const Causes& d = f.unlimited.deaths;
        html << "<tr><th>unlimited runs' ends</th><td>" << d.total() << "</td><td>"
             << causeList(d, d.byKind, kind) << "</td><td>" << causeList(d, d.byCode, code)
             << "</td><td></td></tr>\n";
    }
    html << "</table>\n";
}

// u.runs includes the failed runs, so the good ones are the difference. The best round is a whole
// number and gets no decimals; median and mean keep one.
void unlimitedSection(std::ostringstream& html, const UnlimitedFigures& u) {
    const Summary& s = u.reachedSummary;
    html << "<h2>Unlimited play from round 1</h2>\n<p>" << count(u.runs - u.failed, "good run")
         << ", " << u.failed << " failed. Round reached: median " << fixed(s.median) << ", mean "
         << fixed(s.mean) << ", 10th&ndash;90th percentile " << fixed(s.p10) << "&ndash;"
         << fixed(s.p90) << ", best " << fixed(s.max, 0) << ".</p>\n"
         << "<table>\n<tr><th>round reached</th><th>runs</th></tr>\n";
    for (auto [round, n] : u.reached)
        html << "<tr><td>" << round << "</td><td>" << n << "</td></tr>\n";
    html << "</table>\n";
}

void failureList(std::ostringstream& html, const std::vector<Failure>& failures) {
    html << "<h2>Failed runs</h2>\n";
    if (failures.empty()) {
        html << "<p>None.</p>\n";
        return;
    }
    html << "<ul>\n";
    // Both job name and reason are plain text and are escaped here.
    for (size_t i = 0; i < failures.size() && i < kFailuresShown; ++i)
        html << "<li>" << tpmarkup::escapeMarkup(jobName(failures[i].job)) << ": "
             << tpmarkup::escapeMarkup(failures[i].reason) << "</li>\n";
    html << "</ul>\n";
    // The test also protects the subtraction, which is unsigned and would wrap round for a shorter
    // list.
    if (failures.size() > kFailuresShown)
        html << "<p>" << failures.size() - kFailuresShown
             << " more in balance.json (&quot;failures&quot;).</p>\n";
}

constexpr size_t kHardestShown = 3;

// The rounds with the lowest clear rates below 100 %, lowest first.
std::string hardestRounds(const ModeFigures& m) {
    std::vector<const RoundFigures*> rounds;
    // Comparing the two counts avoids testing a floating-point rate for equality with one. Rounds
    // without runs are left out, as they have no rate to rank. The pointers refer into m.rounds
    // and are used only within this call.
    for (const RoundFigures& r : m.rounds)
        if (r.runs > 0 && r.cleared < r.runs) rounds.push_back(&r);
    if (rounds.empty()) return "every round cleared in every good run";
    // Rounds with equal rates stay in the order of m.rounds. The word "round" is written once, as
    // in "round 9 (40.0 %), 12 (55.0 %)".
    std::stable_sort(rounds.begin(), rounds.end(),
                     [](const auto* a, const auto* b) { return a->clearRate < b->clearRate; });
    std::string out;
    for (size_t i = 0; i < rounds.size() && i < kHardestShown; ++i)
        out += (i ? ", " : "round ") + std::to_string(rounds[i]->round) + " (" +
               percent(rounds[i]->clearRate) + ")";
    return out;
}

}  // namespace

// The lines are plain text and indexHtml escapes them, so ranges use a hyphen here; an entity
// would appear literally on the page. The closing line about failures is added even when there are
// none, so the result is never empty.
std::vector<std::string> headlines(const ReportSettings& s, const Figures& f) {
    std::vector<std::string> lines;
    if (s.plannedRuns)
        lines.push_back("partial: " + std::to_string(f.runs) + " of " +
                        std::to_string(s.plannedRuns) + " runs (the report was interrupted)");
    for (const ModeFigures& m : f.modes)
        lines.push_back(modeName(m.mode) + ": " + percent(m.clearRate) + " of " +
                        count(m.runs, "run") + " cleared its round; hardest: " + hardestRounds(m));
    if (f.hasUnlimited) {
        const Summary& reached = f.unlimited.reachedSummary;
        lines.push_back("unlimited play from round 1: round " + fixed(reached.median) +
                        " reached (median of " + count(long(reached.count), "run") +
                        "; 10th-90th pct. " + fixed(reached.p10) + "-" + fixed(reached.p90) +
                        ", best " + fixed(reached.max, 0) + ")");
    }
    lines.push_back(std::to_string(f.failed) + " of " + count(f.runs, "run") + " failed");
    return lines;
}

// The result of roundsText goes in as it is because it is already markup; headlines, chart titles
// and file names are escaped on the way.
std::string indexHtml(const ReportSettings& s, const Figures& f, const std::vector<Chart>& charts) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << kReportMark
         << "\n<title>Balance report</title>\n<style>\n"
            "body{font-family:sans-serif;margin:2em;color:#222}"
            "table{border-collapse:collapse;margin:1em 0}"
            "td,th{border:1px solid #ccc;padding:3px 8px;text-align:right;vertical-align:top}"
            "td:last-child,th:last-child,.causes td{text-align:left}small{color:#666}"
            // The charts share the page's width, as many a row as fit at a readable size.
            ".charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(540px,1fr));"
            "gap:1em;margin:1em 0}.charts img{width:100%;height:auto;border:1px solid #eee}\n"
            "</style>\n</head>\n<body>\n<h1>Balance report</h1>\n<p>"
         << (s.plannedRuns ? "<strong>Partial report: the run was interrupted.</strong> " : "")
         << "Every run from the start of " << roundsText(s.rounds) << ": " << count(s.runs, "run")
         << " each, seeds from " << s.seed << "; " << count(f.runs, "run") << " (" << f.failed
         << " failed) on " << count(s.jobs, "process", "processes") << " in "
         << fixed(s.wallSeconds) << " s. Every figure and every run's "
         << "lines are in <a href=\"balance.json\">balance.json</a>.</p>\n";
    html << "<ul>\n";
    for (const std::string& line : headlines(s, f))
        html << "<li>" << tpmarkup::escapeMarkup(line) << "</li>\n";
    html << "</ul>\n<div class=\"charts\">\n";
    // The file name is used as it stands, so it has to resolve from the folder of the page. The
    // size of 740 by 400 equals the canvas of the SVG plotter; if one changes, the other should
    // follow to keep the proportions.
    for (const Chart& c : charts)
        html << "<img src=\"" << tpmarkup::escapeMarkup(c.file) << "\" alt=\""
             << tpmarkup::escapeMarkup(c.title) << "\" width=\"740\" height=\"400\">\n";
    html << "</div>\n";
    for (const ModeFigures& m : f.modes) roundTable(html, m);
    // Without modes and unlimited play the table would have no rows, so it is left out.
    if (!f.modes.empty() || f.hasUnlimited) causeTable(html, f);
    if (f.hasUnlimited) unlimitedSection(html, f.unlimited);
    failureList(html, f.failures);
    html << "</body>\n</html>\n";
    return html.str();
}

}  // namespace balance
