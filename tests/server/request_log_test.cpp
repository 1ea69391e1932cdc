// The request log: one line per request, safe to show, and never a brake on the server.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "server_fixture.h"

namespace tptest {
namespace {

using namespace std::chrono_literals;

using RequestLog = ServerFixture;

TEST_F(RequestLog, PathsAreLoggedOnOneLineWithControlBytesEscaped) {
    struct Case {
        const char* name;
        std::string target;
        std::string logged;  // the path as the line shows it
    } cases[] = {
        {"a forged line", "/a%0A2030-01-01T00:00:00.000Z%20/android_join.php%20200",
         "/a\\x0a2030-01-01T00:00:00.000Z\\x20/android_join.php\\x20200"},
        {"a terminal escape", "/b%1B%5B31mred", "/b\\x1b[31mred"},
        {"a backslash and bytes above ASCII", "/c%5C%C3%A9", "/c\\x5c\\xc3\\xa9"},
        {"a long path", "/" + std::string(1000, 'd'), "/" + std::string(299, 'd') + "..."},
    };
    for (const Case& c : cases) get(c.target);
    std::vector<std::string> lines;
    for (int i = 0; i < 200 && (lines = logLines()).size() < std::size(cases); ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(lines.size(), std::size(cases));
    // Lines come in the order the answers finished, which need not be the order sent.
    std::vector<std::string> logged;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        std::regex shape(R"(\S+Z (\S+) 404 \d+us)");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        logged.push_back(m[1].str());
    }
    for (const Case& c : cases)
        EXPECT_NE(std::find(logged.begin(), logged.end(), c.logged), logged.end()) << c.name;
}

// A log reader that stops reading: the sink blocks until the test lets it go.
class StalledLog : public ServerFixture {
  protected:
    void configure(tpserver::ServerConfig& config) override {
        config.logQueueLines = 16;
        config.log = [this](const std::string& line) {
            std::unique_lock lock(gate_);
            open_.wait(lock, [this] { return released_; });
            written_.push_back(line);
        };
    }
    void TearDown() override {
        release();
        ServerFixture::TearDown();
    }
    void release() {
        std::lock_guard lock(gate_);
        released_ = true;
        open_.notify_all();
    }
    std::vector<std::string> written() {
        std::lock_guard lock(gate_);
        return written_;
    }

    std::mutex gate_;
    std::condition_variable open_;
    bool released_ = false;
    std::vector<std::string> written_;
};

TEST_F(StalledLog, RequestsGoOnAndTheDroppedLinesAreCounted) {
    client_->set_read_timeout(2);
    for (int i = 0; i < 50; ++i) {
        auto res = get("/api/unlimited");
        ASSERT_TRUE(res) << "request " << i << " waited for the log";
        EXPECT_EQ(res->status, 200);
    }
    auto metrics = get("/metrics");
    ASSERT_TRUE(metrics);
    // One line is in the blocked sink and 16 wait in the queue: of the 50, at least 33 were
    // dropped (the last answers' lines may still be on their way).
    std::smatch m;
    ASSERT_TRUE(std::regex_search(metrics->body, m,
                                  std::regex("\ntumbleport_log_lines_dropped_total (\\d+)\n")))
        << metrics->body;
    EXPECT_GE(std::stoi(m[1]), 32);
    release();
    // Once the queue has drained, a line says how many were dropped.
    const std::regex report("(\\d+) log lines dropped: the log was not read");
    std::string said;
    for (int i = 0; i < 200 && said.empty(); ++i) {
        for (const std::string& line : written())
            if (std::regex_match(line, report)) said = line;
        if (said.empty()) std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(std::regex_match(said, m, report)) << "no line told of the dropped ones";
    EXPECT_GE(std::stoi(m[1]), 32);
}

}  // namespace
}  // namespace tptest
