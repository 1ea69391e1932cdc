// The score server killed while it records arrivals: the real program on loopback, a member
// that reports reaching station after station, and SIGKILL at a random moment, 100 times over
// one SQLite file. After each kill the storage must hold every arrival the server answered, and
// the one in flight either whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "protocol/request_query.h"
#include "server_fixture.h"
#include "storage/storage.h"

namespace tptest {
namespace {

namespace fs = std::filesystem;

// The program on a free port over `db`, its standard error in `log`; the port, or 0.
int startServer(const fs::path& db, const fs::path& log, pid_t& pid) {
    pid = ::fork();
    if (pid < 0) return 0;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a failed test
        // Only async-signal-safe calls between fork and exec: the test program has threads.
        int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(127);
        ::execl(TP_SERVER_PROGRAM, TP_SERVER_PROGRAM, "--listen", "127.0.0.1", "--port", "0",
                "--db", db.c_str(), "--key", kKey, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::regex listening("listening on 127\\.0\\.0\\.1 port ([0-9]+)");
    for (int wait = 0; wait < 5000; ++wait) {
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        if (std::regex_search(text, m, listening)) return std::stoi(m[1].str());
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

class ServerPowerCut : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tp-power-cut-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        db_ = dir_ / "scores.db";
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    std::unique_ptr<tpserver::Storage> storage() {
        std::string error;
        auto s = tpserver::openSqliteStorage(db_.string(), &error);
        EXPECT_TRUE(s) << error;
        return s;
    }

    fs::path dir_, db_;
};

TEST_F(ServerPowerCut, EveryAnsweredArrivalSurvivesAndTheOneInFlightIsWholeOrAbsent) {
    int64_t member = 0;
    {
        auto s = storage();
        ASSERT_TRUE(s);
        member = s->join("pilot", "us").value;
        ASSERT_GT(member, 0);
    }
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 5000);

    int answered = 0;  // the last station the server answered for
    for (int kill = 0; kill < 100; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        pid_t pid = 0;
        int port = startServer(db_, dir_ / "server.log", pid);
        ASSERT_GT(port, 0) << "the server did not start over the file the last kill left";

        // One request at a time, each to the next station, until the server is gone.
        std::atomic<int> lastAnswered = answered;
        std::atomic<bool> stopped = false;
        std::thread reporter([&] {
            httplib::Client client("127.0.0.1", port);
            for (int station = lastAnswered + 1;; ++station) {
                std::string query = "score=0&state=" + std::to_string(station) +
                                    "&memberID=" + std::to_string(member) +
                                    "&stage=" + std::to_string(station) + "&update=NO";
                auto res = client.Get("/android_communication.php?cmd=" +
                                      tpserver::encodeCommand(query, kKey));
                if (!res || res->status != 200) break;
                lastAnswered = station;
            }
            stopped = true;
        });
        while (lastAnswered == answered && !stopped) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        reporter.join();
        answered = lastAnswered;

        auto s = storage();
        ASSERT_TRUE(s);
        auto pilot = s->member(member);
        ASSERT_TRUE(pilot.ok() && pilot.value);
        int reached = pilot.value->maxRound;
        ASSERT_TRUE(reached == answered || reached == answered + 1)
            << reached << " after the answer for " << answered;
        answered = reached;
        // The member is at its last station, first to arrive there, and has left the one before.
        for (int station = std::max(1, reached - 1); station <= reached + 1; ++station) {
            auto counts = s->stationCounts(station);
            auto top = s->stationTop(station, 2);
            ASSERT_TRUE(counts.ok() && top.ok());
            int64_t arrived = station <= reached ? 1 : 0;
            EXPECT_EQ(counts.value.allUser, arrived) << "station " << station;
            EXPECT_EQ(counts.value.readyUser, station == reached ? 1 : 0) << "station " << station;
            ASSERT_EQ(int64_t(top.value.size()), arrived) << "station " << station;
            if (arrived) {
                EXPECT_EQ(top.value[0].memberId, member);
            }
        }
    }
    // Every station the server ever answered for still holds the member's arrival.
    auto s = storage();
    ASSERT_TRUE(s);
    for (int station = 1; station <= answered; ++station) {
        auto counts = s->stationCounts(station);
        ASSERT_TRUE(counts.ok());
        EXPECT_EQ(counts.value.allUser, 1) << "station " << station;
    }
}

}  // namespace
}  // namespace tptest
