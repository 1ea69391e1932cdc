// The server on a PostgreSQL server that hangs or restarts under it: a database of its own,
// started by this test, stopped (SIGSTOP) and restarted.
#include <future>
#include <vector>

#include "online/QueryValue.h"
#include "arrive_answers.h"
#include "postgres_instance.h"
#include "server_fixture.h"

namespace tptest {
namespace {

using namespace std::chrono_literals;

// One PostgreSQL instance serves the whole suite, while each test gets a fresh database and a
// server of its own. Tests may stop or restart the instance, so TearDown has to hand it on
// running.
class OnPostgres : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pg_ = new PostgresInstance();
        pg_->start();
    }
    static void TearDownTestSuite() {
        delete pg_;
        pg_ = nullptr;
    }
    void SetUp() override {
        // GoogleTest still calls TearDown after a skip here, so TearDown must cope with a null
        // server_.
        if (pg_->conninfo().empty()) GTEST_SKIP() << "no PostgreSQL: " << pg_->problem();
        tpserver::ServerConfig config;
        config.port = 0;
        config.postgres = pg_->freshDatabase();
        config.key = kKey;
        // Shorter than the three seconds status() waits, so a request stuck on the database comes
        // back as 503 before the client gives up and reports 0.
        config.storageTimeoutMs = 1000;
        config.log = [](const std::string&) {};
        std::string error;
        server_ = tpserver::ScoreServer::open(config, &error);
        ASSERT_TRUE(server_) << error;
        server_->start();
    }
    void TearDown() override {
        // A test that fails between pause() and resume() leaves the database stopped. Resuming
        // comes first so that the server shuts down, and the next test starts, with a running one.
        if (pg_) pg_->resume();
        server_.reset();
    }
    // The status of GET `target` with a client that gives up after three seconds; 0 for none.
    int status(const std::string& target) {
        // A client per call, because tests call this from several threads at once.
        httplib::Client client("127.0.0.1", server_->port());
        client.set_read_timeout(3);
        auto res = client.Get(target.c_str());
        return res ? res->status : 0;
    }
    std::string join(const std::string& nick, const std::string& flag = "us") {
        httplib::Client client("127.0.0.1", server_->port());
        auto res = client.Get("/android_join.php?cmd=" +
                              tpserver::encodeCommand("nick=" + queryValue(nick) +
                                                          "&flag=" + queryValue(flag),
                                                      kKey));
        // A failure becomes text such as "status 503". std::stoll throws on it, and the restart
        // test searches answers for the word.
        return res && res->status == 200 ? res->body : "status " + std::to_string(res ? res->status : 0);
    }
    std::string communication(const std::string& member) {
        return "/android_communication.php?cmd=" +
               tpserver::encodeCommand(
                   "score=0&state=1&memberID=" + member + "&stage=1&update=NO", kKey);
    }

    static PostgresInstance* pg_;
    std::unique_ptr<tpserver::ScoreServer> server_;
};
PostgresInstance* OnPostgres::pg_ = nullptr;

TEST_F(OnPostgres, AHungDatabaseCostsItsOwnRequestsADeadlineAndNothingElse) {
    // Joined while the database still runs, since the reports below need a member number.
    std::string member = join("ann");
    ASSERT_EQ(status(communication(member)), 200);
    pg_->pause();
    struct Case {
        const char* name;
        std::string target;
        int status;
    } cases[] = {
        {"a flag picture", "/flags/us.png", 200},
        {"the metrics", "/metrics", 200},
        {"a report", communication(member), 503},
        {"a new member", "/android_join.php?cmd=" + tpserver::encodeCommand("nick=&flag=us", kKey),
         503},
        {"the health", "/healthz", 503},
    };
    // All at once: the ones that need no database must not queue behind the others.
    std::vector<std::future<int>> answers;
    // Capturing c by reference is sound: it refers to an element of cases, which outlives the
    // futures.
    for (const Case& c : cases)
        answers.push_back(std::async(std::launch::async, [&] { return status(c.target); }));
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].get(), cases[i].status) << cases[i].name;
    pg_->resume();
    int after = 0;
    // The status is assigned inside the condition, so after holds the last attempt's result. At
    // most 50 attempts with 100 ms between them give the server about five seconds, plus the time
    // of the requests.
    for (int i = 0; i < 50 && (after = status(communication(member))) != 200; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(after, 200) << "the server did not come back with the database";
    EXPECT_EQ(status("/healthz"), 200);
}

TEST_F(OnPostgres, ARestartedDatabaseFailsNoRequest) {
    // Fill the pool with connections that the restart makes stale.
    std::vector<std::future<std::string>> warm;
    // i is captured by value because the loop changes it while the threads run.
    for (int i = 0; i < 16; ++i)
        warm.push_back(std::async(std::launch::async, [&, i] { return join("w" + std::to_string(i)); }));
    for (auto& w : warm) ASSERT_GT(std::stoll(w.get()), 0);
    ASSERT_TRUE(pg_->restart());
    std::vector<std::future<std::string>> joins;
    for (int i = 0; i < 32; ++i)
        joins.push_back(std::async(std::launch::async, [&, i] { return join("j" + std::to_string(i)); }));
    for (auto& j : joins) {
        std::string answer = j.get();
        EXPECT_EQ(answer.find("status"), std::string::npos) << answer;
    }
}

TEST_F(OnPostgres, ReportsBeyondTheQueueAreBusyAtOnceAndTheWaitingOnesAnsweredAtAStop) {
    std::string error;
    // Deadlines far beyond the wait below: only the stop may answer the waiting reports.
    auto storage = tpserver::openPostgresStorage(pg_->freshDatabase(), &error, 30000, 4);
    ASSERT_TRUE(storage) << error;
    int64_t member = storage->join("", "us").value;
    pg_->pause();  // no connection for reports can be made now
    ArriveAnswers reports;
    for (int i = 0; i < 6; ++i) storage->arriveAsync(member, 1, 1, reports.taker());
    // Six reports less the four that may wait leaves two. The count is read without waiting, so
    // the refusals must be delivered before arriveAsync returns.
    EXPECT_EQ(reports.count(), 2u) << "the two beyond the queue are answered at once";
    // Destroyed on another thread, so this one can watch the answers arrive while the database is
    // still paused. Resuming before waitFor would let the database answer them instead.
    auto stop = std::async(std::launch::async, [&] { storage.reset(); });
    EXPECT_TRUE(reports.waitFor(6)) << "the stop left waiting reports unanswered";
    pg_->resume();
    // Once the storage is gone no callback can still be adding to statuses, so the loop below
    // reads them undisturbed.
    stop.get();
    for (tpserver::StoreStatus s : reports.statuses) EXPECT_EQ(s, tpserver::StoreStatus::busy);
}

TEST_F(OnPostgres, ReportsAfterARestartFailNone) {
    std::string error;
    auto storage = tpserver::openPostgresStorage(pg_->freshDatabase(), &error);
    ASSERT_TRUE(storage) << error;
    int64_t member = storage->join("", "us").value;
    // Enough at once that the reports' connections open, to be made stale by the restart.
    ArriveAnswers before, after;
    // Spreads the reports over stations 1 to 4, 16 for each: i = 3 goes to station 4 and i = 4 to
    // station 1 again.
    for (int i = 0; i < 64; ++i) storage->arriveAsync(member, 1 + i % 4, 1, before.taker());
    // Every report is answered before the restart, so none is in flight when the connections
    // break.
    ASSERT_TRUE(before.waitFor(64));
    ASSERT_TRUE(pg_->restart());
    for (int i = 0; i < 64; ++i) storage->arriveAsync(member, 1 + i % 4, 1, after.taker());
    ASSERT_TRUE(after.waitFor(64));
    for (auto* r : {&before, &after})
        for (tpserver::StoreStatus s : r->statuses) EXPECT_EQ(s, tpserver::StoreStatus::ok);
}

TEST_F(OnPostgres, ACountryThatIsNoUtf8IsStoredEmptyNotAStorageFault) {
    // The bytes FF and FE never occur in UTF-8, and PostgreSQL refuses such text in a UTF-8
    // database. The join must still give a member number; std::stoll throws on a "status" text.
    std::string member = join("", "j\xff\xfe");
    EXPECT_GT(std::stoll(member), 0) << member;
    EXPECT_EQ(status("/api/unlimited"), 200);
}

}  // namespace
}  // namespace tptest
