// The whole game from the runner against a real score server on loopback: a stage run from the
// title through the tutorial, the lobby, a round and the lobby back to the title, then an
// unlimited run the same way; afterwards the server's database holds the member, the arrivals
// and the unlimited score.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "run_headless.h"
#include "score_server.h"

namespace {

using headless_test::dataDir;
using headless_test::Result;
using headless_test::runHeadless;
using headless_test::writeScript;

// The front button of the title's carousel, the lobby's start and (docked) exit buttons.
constexpr const char* kTapFront = "down 0 212 50\nup 0 212 50\n";
constexpr const char* kTapStart = "down 0 240 33\nup 0 240 33\n";
constexpr const char* kTapExit = "down 0 405 24\nup 0 405 24\n";
// Long enough for the title's departure, a docking or a leave.
constexpr const char* kWaitScene = "frames 300\n";
// Clears the round at once: the station in the row above, and a swipe up.
constexpr const char* kClearRound = "frames 30\nstation\nswipe 240 144 0 60\nframes 30\n";

// Five counted moves of each of the tutorial's six missions, after its intro.
std::string tutorialMoves() {
    std::string script = "frames 70\n";
    const int moves[][2] = {{60, 0}, {-60, 0}, {0, 60}, {0, -60}, {50, 50}, {-50, 50}};
    for (const auto& move : moves)
        for (int i = 0; i < 5; ++i)
            script += "swipe 240 144 " + std::to_string(move[0]) + " " + std::to_string(move[1]) +
                      "\nframes 12\n";
    return script;
}

// One row of `sql` as texts; empty when there is none.
std::vector<std::string> queryRow(const std::string& database, const std::string& sql) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {};
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return {};
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> held(statement, sqlite3_finalize);
    std::vector<std::string> row;
    if (sqlite3_step(statement) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "null");
        }
    return row;
}

// Each dump's scene, in order.
std::vector<std::string> scenes(const std::string& out) {
    std::vector<std::string> seen;
    const std::string mark = "\"scene\":\"";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
        size_t from = at + mark.size();
        seen.push_back(out.substr(from, out.find('"', from) - from));
    }
    return seen;
}

TEST(JourneyTest, StageAndUnlimitedRunsReachTheServerAndReturnToTheTitle) {
    const std::string database = headless_test::testPath("journey.db");
    std::remove(database.c_str());
    tpserver::ServerConfig config;
    config.port = 0;
    config.databasePath = database;
    config.log = [](const std::string&) {};
    std::string error;
    std::unique_ptr<tpserver::ScoreServer> server = tpserver::ScoreServer::open(config, &error);
    ASSERT_NE(server, nullptr) << error;
    server->start();
    const std::string serverOption =
        " --server http://127.0.0.1:" + std::to_string(server->port()) + "/ ";

    std::string data = dataDir("journey");
    runHeadless("--data " + data + " " +
                writeScript("identity.script", "set nickname text Ann\nset country text jp\n"));
    std::string script = std::string("frames 5\n") + kTapFront + "frames 160\ndump\n" +
                         tutorialMoves() + "frames 80\ndump\n" + kWaitScene + "dump\n" + kTapStart +
                         kWaitScene + "dump\n" + kClearRound + "dump\n" + kWaitScene + "dump\n" +
                         kTapExit + kWaitScene + "dump\n" +
                         // The carousel turns to unlimited play, whose sign-in needs the server.
                         "swipe 300 60 -80 0\nframes 60\n" + kTapFront + kWaitScene + kWaitScene +
                         "dump\n" + kTapStart + kWaitScene + "dump\n" + kClearRound + "dump\n" +
                         kWaitScene + "dump\n" + kTapExit + kWaitScene + "dump\n";
    Result journey =
        runHeadless("--data " + data + serverOption + writeScript("journey.script", script));
    server->stop();
    ASSERT_EQ(journey.status, 0) << journey.err;
    EXPECT_EQ(scenes(journey.out),
              (std::vector<std::string>{"tutorial", "lobby", "lobby", "play", "lobby", "lobby",
                                        "title", "lobby", "play", "lobby", "lobby", "title"}));
    // The stage lobbies show the player's place among the arrivals at stations 1 and 2.
    const std::string firstPlace = "\"goal\":\"You are the 1 arrival out of 1.\"";
    size_t first = journey.out.find(firstPlace);
    ASSERT_NE(first, std::string::npos) << journey.out;
    EXPECT_NE(journey.out.find(firstPlace, first + 1), std::string::npos);
    EXPECT_EQ(journey.out.find("\"alerts\":[{"), std::string::npos) << "no error was shown";

    EXPECT_EQ(queryRow(database, "SELECT flag, max_round FROM members WHERE nick = 'Ann'"),
              (std::vector<std::string>{"jp", "2"}));
    const std::string ann = "(SELECT id FROM members WHERE nick = 'Ann')";
    EXPECT_EQ(queryRow(database, "SELECT ordinal FROM arrivals WHERE station = 1 AND member_id = " +
                                     ann),
              std::vector<std::string>{"1"});
    EXPECT_EQ(queryRow(database, "SELECT ordinal FROM arrivals WHERE station = 2 AND member_id = " +
                                     ann),
              std::vector<std::string>{"1"});
    // The unlimited round's score (nothing was collected) and the round it reached.
    EXPECT_EQ(queryRow(database, "SELECT -rank_key, best_round FROM members WHERE nick = 'Ann'"),
              (std::vector<std::string>{"0", "2"}));
}

}  // namespace
