/*
 * Writes a report's charts, data and page into its folder, and tells whether an index page already
 * there may be overwritten.
 */
#include "report.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace balance {
namespace {

bool writeFile(const std::filesystem::path& path, const std::string& text, std::string& why) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
    // seen by the test below.
    out.close();
    if (!out) {
        why = "cannot write " + path.string() + ": " + strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool replaceableIndex(const std::string& indexHtml) {
    std::ifstream in(indexHtml);
    // A file that exists but cannot be opened counts as not replaceable.
    if (!in) return !std::filesystem::exists(indexHtml);
    std::string line;
    for (int i = 0; i < 8 && std::getline(in, line); ++i)
        if (line.find(kReportMark) != std::string::npos) return true;
    return false;
}

bool writeReport(const std::string& dir, const ReportSettings& settings, const Figures& figures,
                 const std::vector<RunResult>& results, std::string& why) {
    std::filesystem::path root(dir);
    std::vector<Chart> charts = balanceCharts(figures);
    for (const Chart& c : charts)
        if (!writeFile(root / c.file, c.svg, why)) return false;
    // The page comes last, so it is not written when a chart or the data failed.
    return writeFile(root / "balance.json", balanceJson(settings, figures, results), why) &&
           writeFile(root / "index.html", indexHtml(settings, figures, charts), why);
}

}  // namespace balance
