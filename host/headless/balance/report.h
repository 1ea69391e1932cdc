#pragma once

// The files of a balance report: balance.json (every figure and every run's lines), the charts
// as SVG files and index.html, which shows the tables and the charts.
#include <string>
#include <vector>

#include "charts.h"
#include "figures.h"

namespace balance {

// How the report was made.
struct ReportSettings {
    std::string rounds;  // as given: "20" or "5-9"
    int runs = 0;        // runs per mode and round
    std::vector<int> modes;
    long seed = 1;
    int jobs = 1;
    double wallSeconds = 0;
    size_t plannedRuns = 0;  // set when the report was interrupted: how many runs were planned
};

// The generator mark of our index.html, which a report may replace without asking.
constexpr const char* kReportMark = "<meta name=\"generator\" content=\"tumbleport balance report\">";

// Whether the file `indexHtml` is missing or one of our reports.
bool replaceableIndex(const std::string& indexHtml);

// The report's main findings in a few lines of plain text: each mode's clear rate and its
// hardest rounds, the rounds unlimited play reaches, the failed runs; first, for an interrupted
// report, how many of the planned runs it holds.
std::vector<std::string> headlines(const ReportSettings& settings, const Figures& figures);

std::string balanceJson(const ReportSettings& settings, const Figures& figures,
                        const std::vector<RunResult>& results);
std::string indexHtml(const ReportSettings& settings, const Figures& figures,
                      const std::vector<Chart>& charts);

// Writes every file into `dir` (which must exist); false with `why` on the first failure.
bool writeReport(const std::string& dir, const ReportSettings& settings, const Figures& figures,
                 const std::vector<RunResult>& results, std::string& why);

}  // namespace balance
