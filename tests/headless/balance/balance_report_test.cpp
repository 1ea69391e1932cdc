// A real, small balance report: the bot plays stage rounds 1 and 2 twice each, in child
// processes of the runner, and the report's files hold what they played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "json_value.h"
#include "run_headless.h"
#include "svg_test_support.h"

namespace balance {
namespace {

// Returns an empty string when the file cannot be opened, so a missing report file shows up in the
// checks on its content.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BalanceReport, BotRunsOfTwoRoundsMakeAReport) {
    std::filesystem::path out = headless_test::testPath("balance-report");
    // Clears what an earlier run left, so the files read below must come from this one.
    std::filesystem::remove_all(out);
    headless_test::Result r = headless_test::runHeadless(
        "--balance 2 --runs 2 --mode 1 --jobs 2 --seed 5 --out '" + out.string() + "'");
    ASSERT_EQ(WEXITSTATUS(r.status), 0) << r.err;
    EXPECT_EQ(r.out, "");

    std::optional<JsonValue> report = JsonValue::parse(readFile(out / "balance.json"));
    ASSERT_TRUE(report && report->isObject());
    // 2 rounds times 2 runs each.
    EXPECT_EQ(report->member("runs")->number(), 4);
    EXPECT_EQ(report->member("failed")->number(), 0) << readFile(out / "balance.json");
    EXPECT_TRUE(report->member("unlimited")->isNull());
    // Every run of the table, each with the one line its child printed.
    std::set<std::tuple<int, int, int>> runs;
    for (const JsonValue& run : report->member("runLines")->items()) {
        ASSERT_EQ(run.member("lines")->items().size(), 1u);
        const JsonValue& line = run.member("lines")->items()[0];
        // Seeds count up from --seed, and each round uses the same ones: 5 and 6. A set is
        // compared because two jobs at a time may finish in either order.
        runs.insert({int(line.member("mode")->number()), int(line.member("round")->number()),
                     int(line.member("seed")->number())});
    }
    EXPECT_EQ(runs,
              (std::set<std::tuple<int, int, int>>{{1, 1, 5}, {1, 1, 6}, {1, 2, 5}, {1, 2, 6}}));
    const JsonValue& stage = report->member("modes")->items().at(0);
    EXPECT_EQ(stage.member("rounds")->items().size(), 2u);

    std::string html = readFile(out / "index.html");
    for (const char* chart : {"clear_rate.svg", "time_to_clear.svg", "lives_lost.svg", "coins.svg",
                              "deaths_by_kind.svg", "deaths_by_code.svg"}) {
        // The closing quote is part of the search, so the page must refer to the chart by its bare
        // file name, next to index.html.
        EXPECT_NE(html.find(std::string("<img src=\"") + chart + "\""), std::string::npos) << chart;
        balance_test::SvgFacts svg = balance_test::readSvg(readFile(out / chart));
        EXPECT_TRUE(svg.wellFormed) << chart << ": " << svg.error;
    }
    // Reached only when no ASSERT above failed; after such a failure the report stays on disk to
    // be looked at.
    std::filesystem::remove_all(out);
}

}  // namespace
}  // namespace balance
