// The tumbleport-server program as an operator runs it: its key, its port, its database file,
// and how it stops.
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "postgres_instance.h"
#include "raw_connection.h"
#include "server_process.h"

namespace tptest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test runs real server processes in a temporary directory of its own, which holds their
// databases, key files and logs and is removed at the end.
class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/tp-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::unique_ptr<ServerProcess> start(std::vector<std::string> args,
                                         const std::vector<std::string>& env = {}) {
        // Port 0 lets the system pick a free port, so tests don't collide; waitForPort() then
        // tells which one it was.
        args.insert(args.begin(), {"--port", "0"});
        // Numbered logs, log1, log2 and so on, keep one run's output from satisfying a check on
        // the next.
        return std::make_unique<ServerProcess>(args, dir_ + "/log" + std::to_string(++runs_), env);
    }
    std::string dir_;
    int runs_ = 0;
};

TEST_F(Program, TheKeyComesFromAnOptionAFileOrTheSettingAndABadOneStopsIt) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // server reads it. The key has eight letters, and the newline after it must not make it
    // invalid.
    std::ofstream(dir_ + "/good.key") << "ABCDEFGH\n";
    std::ofstream(dir_ + "/bad.key") << "secretkey\n";
    const std::string db = dir_ + "/scores.db";
    struct Case {
        const char* name;
        std::vector<std::string> args, env;
        int exit;  // -1: it runs
    } cases[] = {
        {"a key file", {"--db", db, "--key-file", dir_ + "/good.key"}, {}, -1},
        {"the setting", {"--db", db}, {"TUMBLEPORT_CIPHER_KEY=ABCDEFGH"}, -1},
        {"a bad setting", {"--db", db}, {"TUMBLEPORT_CIPHER_KEY=secretkey"}, 2},
        {"a bad key file", {"--db", db, "--key-file", dir_ + "/bad.key"}, {}, 2},
        {"a missing key file", {"--db", db, "--key-file", dir_ + "/none.key"}, {}, 2},
    };
    for (const Case& c : cases) {
        auto server = start(c.args, c.env);
        if (c.exit < 0) {
            EXPECT_GT(server->waitForPort(), 0) << c.name << ": " << server->log();
        } else {
            EXPECT_EQ(server->waitForExit(10s), c.exit) << c.name << ": " << server->log();
        }
        // Checked for every case: a rejected key must not be echoed into the log.
        EXPECT_EQ(server->log().find("secretkey"), std::string::npos) << c.name;
    }
}

TEST_F(Program, APortInUseOrAnUnusableFileIsNamedAndStopsIt) {
    auto first = start({"--db", dir_ + "/a.db"});
    int port = first->waitForPort();
    ASSERT_GT(port, 0) << first->log();
    // Built directly, since start() would put port 0 first. It has its own database file, so the
    // port is the only thing the two servers share.
    ServerProcess second({"--port", std::to_string(port), "--db", dir_ + "/b.db"}, dir_ + "/second");
    EXPECT_EQ(second.waitForExit(10s), 1) << second.log();
    EXPECT_NE(second.log().find("port " + std::to_string(port)), std::string::npos);
    EXPECT_NE(second.log().find("already in use"), std::string::npos) << second.log();

    auto empty = start({"--db", ""});
    // In these tests exit code 2 means unusable settings, such as a bad key or an empty file name,
    // and 1 means the port or database could not be opened.
    EXPECT_EQ(empty->waitForExit(10s), 2);
    EXPECT_NE(empty->log().find("--db needs a file name"), std::string::npos) << empty->log();
    // A directory where the database file should be makes SQLite's open fail.
    fs::create_directories(dir_ + "/folder.db");
    auto folder = start({"--db", dir_ + "/folder.db"});
    EXPECT_EQ(folder->waitForExit(10s), 1);
    EXPECT_NE(folder->log().find("SQLite database " + dir_ + "/folder.db: "), std::string::npos)
        << folder->log();
}

TEST_F(Program, StopsWithinMomentsWhileSlowClientsAreConnected) {
    for (int signal : {SIGTERM, SIGINT}) {
        auto server = start({"--db", dir_ + "/scores.db"});
        int port = server->waitForPort();
        ASSERT_GT(port, 0) << server->log();
        std::vector<std::unique_ptr<RawConnection>> slow;
        for (int i = 0; i < 5; ++i) {
            slow.push_back(std::make_unique<RawConnection>(port));
            // The request breaks off inside a header line, so the server is left waiting for the
            // rest when the signal comes.
            slow.back()->send("GET /api/unlimited HTTP/1.1\r\nHo");
        }
        // A complete HTTP/1.1 request keeps its connection open by default, so the stop also meets
        // an idle client that was already answered.
        RawConnection kept(port);
        kept.send("GET /api/unlimited HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_NE(kept.receive(2s).find("200 OK"), std::string::npos);
        server->signal(signal);
        EXPECT_EQ(server->waitForExit(5s), 0) << "signal " << signal << ": " << server->log();
        for (auto& c : slow) EXPECT_TRUE(c->closedWithin(1s));
        EXPECT_NE(server->log().find("stopped"), std::string::npos);
    }
}

TEST_F(Program, OnPostgresTheDatabaseNoticesAreNotShown) {
    PostgresInstance& pg = PostgresInstance::shared();
    if (pg.conninfo().empty()) GTEST_SKIP() << "no PostgreSQL: " << pg.problem();
    std::string conninfo = pg.freshDatabase();
    for (int run = 0; run < 2; ++run) {  // the second start meets the schema already there
        auto server = start({"--postgres", conninfo});
        ASSERT_GT(server->waitForPort(), 0) << server->log();
        server->signal(SIGTERM);
        EXPECT_EQ(server->waitForExit(5s), 0);
        // PostgreSQL sends a NOTICE when, for example, CREATE TABLE IF NOT EXISTS finds the table,
        // which is why the second run matters.
        EXPECT_EQ(server->log().find("NOTICE"), std::string::npos) << server->log();
    }
}

}  // namespace
}  // namespace tptest
