// What each path answers besides the game's requests proper: methods, pictures, the home page,
// the operators' health and metrics, and a web site served from a folder.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "raw_connection.h"
#include "server_fixture.h"

namespace tptest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Checks status codes, headers and bodies of the server's paths, first on a plain server, then
// with the database locked by another connection, and last with a web site in a folder. Fixtures
// derived from the common one change its configuration before the server starts. Some tests reach
// into the SQLite file directly, to count members, drop a table or hold the lock, so that the
// server meets a state no request could produce. Raw connections are used where the exact request
// line matters.
class Paths : public ServerFixture {
  protected:
    std::string joinQuery() { return "?cmd=" + tpserver::encodeCommand("nick=&flag=us", kKey); }
    long long members() {
        sqlite3* db = nullptr;
        sqlite3_open(config_.databasePath.c_str(), &db);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM members", -1, &q, nullptr);
        // A failed query gives -1, which cannot be mistaken for an empty table.
        long long n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
        sqlite3_finalize(q);
        sqlite3_close(db);
        return n;
    }
};

TEST_F(Paths, AnswerTheirMethodsAndNamesOnly) {
    struct Case {
        const char* method;
        std::string target;
        int status;
    } cases[] = {
        {"HEAD", "/android_join.php" + joinQuery(), 405},
        {"POST", "/android_join.php" + joinQuery(), 405},
        {"PUT", "/api/unlimited", 405},
        {"HEAD", "/api/unlimited", 200},
        {"GET", "/flags/us.png", 200},
        {"GET", "/flags/scotland.png", 200},
        {"GET", "/flags/arrow.png", 404},
        {"GET", "/flags/../flags/us.png", 404},
        {"GET", "/flags/us.png.png", 404},
        {"GET", "/nothing", 404},
    };
    for (const Case& c : cases) {
        // Written by hand so that methods and ".." in the path reach the server exactly as they
        // stand in the table.
        RawConnection raw(server_->port());
        raw.send(std::string(c.method) + " " + c.target +
                 " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        std::string answer = raw.receive(2s);
        // "HTTP/1.1 " has nine characters and the status three, so the first twelve hold both and
        // leave out the reason phrase.
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status))
            << c.method << " " << c.target.substr(0, 40);
    }
    // The HEAD and POST cases carry a valid join command, so a handler that ran before the method
    // was checked would have left a row.
    EXPECT_EQ(members(), 0) << "a request that is not a GET joined someone";
}

// The web game on another origin reads the game's answers and the JSON views (server=URL); the
// operators' paths and the pictures stay for the page's own origin.
TEST_F(Paths, TheGamesPathsMayBeReadFromAnyOrigin) {
    // A member that exists lets the report and the ranking view below get a regular answer and not
    // an error.
    std::string member = answer("/android_join.php", "nick=&flag=us");
    struct Case {
        std::string target;
        bool anyOrigin;
    } cases[] = {
        {"/android_join.php" + joinQuery(), true},
        {"/android_communication.php?cmd=" +
             tpserver::encodeCommand("score=0&state=1&memberID=" + member + "&stage=1&update=NO",
                                     kKey),
         true},
        {"/android_communication.php?cmd=garbage", true},  // its 400 too
        {"/android_rankView.php?cmd=" +
             tpserver::encodeCommand(
                 "no=" + member + "&country=us&score=5&state=1&xmode=view&mode=now", kKey),
         true},
        {"/api/unlimited", true},
        {"/api/ranking?station=1", true},
        {"/healthz", false},
        {"/metrics", false},
        {"/flags/us.png", false},
        {"/", false},
    };
    for (const Case& c : cases) {
        httplib::Headers headers = {{"Origin", "https://elsewhere.example"}};
        auto res = client_->Get(c.target, headers);
        ASSERT_TRUE(res) << c.target;
        // A header that is absent reads as an empty string, so the paths marked false must not
        // send it at all. The 400 needs it as well, or a page from another origin could not read
        // why it failed.
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), c.anyOrigin ? "*" : "")
            << c.target.substr(0, 40);
        EXPECT_FALSE(res->has_header("Set-Cookie"));
    }
}

TEST_F(Paths, TheHomePageNamesTheServerAndItsJsonPaths) {
    auto home = get("/");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 200);
    EXPECT_EQ(home->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // Looks for the names only, so the wording and layout of the page can change freely.
    for (const char* part : {"tumbleport-server", "/api/ranking", "/api/unlimited", "/healthz"})
        EXPECT_NE(home->body.find(part), std::string::npos) << part;
}

TEST_F(Paths, HealthAndMetricsTellTheOperator) {
    auto health = get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // The exact counts below add up from the health check, this join and the malformed one after
    // it: three requests. Another request before the first look at the metrics would change them.
    answer("/android_join.php", "nick=ann&flag=jp");
    get("/android_join.php?cmd=@@@@");
    RawConnection open(server_->port());  // one more connection, idle
    auto metrics = get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->get_header_value("Content-Type"),
              "text/plain; version=0.0.4; charset=utf-8");
    // The lines end in a newline so that a count of 1 does not match 10. Histogram buckets are
    // cumulative, so the +Inf bucket equals the count of 3; the request for the metrics is not yet
    // part of its own answer.
    for (const char* line : {
             "tumbleport_requests_total{path=\"/android_join.php\",status=\"200\"} 1\n",
             "tumbleport_requests_total{path=\"/android_join.php\",status=\"400\"} 1\n",
             "tumbleport_requests_total{path=\"/healthz\",status=\"200\"} 1\n",
             "# TYPE tumbleport_request_duration_seconds histogram\n",
             "tumbleport_request_duration_seconds_bucket{le=\"+Inf\"} 3\n",
             "tumbleport_request_duration_seconds_count 3\n",
             "tumbleport_storage_errors_total 0\n",
             "tumbleport_log_lines_dropped_total 0\n",
         })
        EXPECT_NE(metrics->body.find(line), std::string::npos) << line << metrics->body;
    // Open now: the idle one and the one asking. The server counts a connection once one of its
    // threads has taken it in, and stops counting one once it has seen it closed, neither at the
    // moment the client acts, so the gauge is read until it settles.
    bool settled = false;
    // Asks again every 10 ms for up to two seconds and stops at the first answer that shows the
    // expected number.
    for (auto end = std::chrono::steady_clock::now() + 2s;
         !settled && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(10ms)) {
        metrics = get("/metrics");
        settled =
            metrics && metrics->body.find("tumbleport_open_connections 2\n") != std::string::npos;
    }
    EXPECT_TRUE(settled) << (metrics ? metrics->body : "no answer");

    // The storage stops answering: unhealthy, and the fault is counted.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(config_.databasePath.c_str(), &db), SQLITE_OK);
    // Done on a second connection while the server runs, so its next query on members fails
    // although the file itself is still there.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE members", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    health = get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    metrics = get("/metrics");
    ASSERT_TRUE(metrics);
    // Just one error: the failed health check is counted once, and asking for the metrics adds
    // none of its own.
    EXPECT_NE(metrics->body.find("tumbleport_storage_errors_total 1\n"), std::string::npos)
        << metrics->body;
}

// Holds the database's lock from a second connection, so that writes sent to the server can only
// wait until their time runs out. Derived tests join their member before taking the lock, since a
// join is a write too.
class LockedFile : public ServerFixture {
  protected:
    void configure(tpserver::ServerConfig& config) override { config.storageTimeoutMs = 1000; }
    // A write the server must wait for while another process holds the file.
    void lock() {
        // ASSERT needs a function that returns void, and a failure leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(sqlite3_open(config_.databasePath.c_str(), &other_), SQLITE_OK);
        // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until its first
        // statement, and the server could still write.
        ASSERT_EQ(sqlite3_exec(other_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void unlock() {
        sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other_);
        // The null marks the lock as released, which keeps TearDown from closing the same handle
        // again.
        other_ = nullptr;
    }
    void TearDown() override {
        // The lock goes before the fixture is torn down, also when a test failed halfway or, like
        // the first one below, never unlocks.
        if (other_) unlock();
        ServerFixture::TearDown();
    }
    // The status of GET `target` on a connection of its own, and how long it took.
    std::pair<int, std::chrono::steady_clock::duration> timedGet(const std::string& target) {
        // Calls run on several threads at once, so each has its own client; sharing one would put
        // the requests in a row and spoil the times. No answer at all gives -1.
        httplib::Client client("127.0.0.1", server_->port());
        auto begin = std::chrono::steady_clock::now();
        auto res = client.Get(target);
        return {res ? res->status : -1, std::chrono::steady_clock::now() - begin};
    }
    // Only builds the path, so that a test can send and time it on a connection of its own.
    std::string report(const std::string& member) {
        return "/android_communication.php?cmd=" +
               tpserver::encodeCommand("score=0&state=1&memberID=" + member + "&stage=2&update=NO",
                                       kKey);
    }
    sqlite3* other_ = nullptr;
};

// A join waits on a storage worker, a station report on the writer's own queue: each waits once.
TEST_F(LockedFile, AWriteWaitsForTheLockOnceBeforeItsAnswer) {
    std::string member = answer("/android_join.php", "nick=&flag=us");
    lock();
    for (const std::string& target :
         {"/android_join.php?cmd=" + tpserver::encodeCommand("nick=&flag=us", kKey),
          report(member)}) {
        // The second write comes while the first waits: it must not wait behind it and then
        // again.
        auto first = std::async(std::launch::async, [&] { return timedGet(target); });
        // Gives the first request time to reach its wait for the lock, so that the second arrives
        // in the middle of it.
        std::this_thread::sleep_for(100ms);
        auto second = std::async(std::launch::async, [&] { return timedGet(target); });
        // The lock is never released during the loop, so both requests have to run into the
        // storage timeout.
        EXPECT_EQ(first.get().first, 503) << target;
        auto [status, took] = second.get();
        EXPECT_EQ(status, 503) << target;
        // Waiting once takes about 1,000 ms. A request queued behind the first would wait out its
        // remaining 900 ms and then 1,000 ms of its own, 1,900 in all, so 1,600 separates the two
        // cases with room on both sides.
        EXPECT_LT(took, 1600ms) << target;
    }
}

class StopWhileLocked : public LockedFile {
  protected:
    void configure(tpserver::ServerConfig& config) override {
        // The lock timeout is far longer than the grace, so the time an answer takes shows which
        // of the two ended the wait.
        config.storageTimeoutMs = 5000;
        config.limits.stopGrace = 300ms;
    }
};

// A stop does not wait for the lock: a report still waiting when the grace ends is answered 503.
TEST_F(StopWhileLocked, AReportWaitingForTheLockIsAnswered503AtTheStop) {
    std::string member = answer("/android_join.php", "nick=&flag=us");
    lock();
    auto waiting = std::async(std::launch::async, [&] { return timedGet(report(member)); });
    // The report must already be waiting when the stop begins, or it might be turned away as a new
    // request instead.
    std::this_thread::sleep_for(200ms);
    // Runs on a thread of its own because the stop may not return while the lock is held, and the
    // test still has to collect the answer.
    auto stopping = std::async(std::launch::async, [&] { server_->stop(); });
    auto [status, took] = waiting.get();
    EXPECT_EQ(status, 503);
    // About 200 ms before the stop and 300 ms of grace make half a second; an answer that waited
    // for the lock timeout would need five.
    EXPECT_LT(took, 2s);
    // Released before the stop is waited for, so that storage work still stuck on the lock can
    // finish.
    unlock();
    EXPECT_EQ(stopping.wait_for(5s), std::future_status::ready);
}

// A web site in a folder, served beside the game's paths.
class WebSite : public ServerFixture {
  protected:
    void configure(tpserver::ServerConfig& config) override {
        // Set first, since write() below puts its files under it. The whole folder is filled here,
        // before the server gets its path.
        site_ = fs::path(dir_) / "site";
        fs::create_directories(site_ / "data");
        write("index.html", "<!DOCTYPE html><title>game</title>");
        // The length is given because the literal starts with a zero byte, at which a plain string
        // would end up empty.
        write("tumbleport.wasm", std::string("\0asm", 4));
        // The compressed files hold plain words and not real compressed data, so that the body
        // alone tells which file was sent.
        write("tumbleport.wasm.br", "brotli bytes");
        write("tumbleport.wasm.gz", "gzip bytes");
        write("tumbleport.js", "var Module;");
        // The script has a gzip file but no brotli one, and index.html has neither, so the cases
        // can show what is sent when the client's first choice does not exist.
        write("tumbleport.js.gz", "gzip js");
        write("data/pack.data", "pack");
        write(".secret", "key");
        fs::create_directories(fs::path(dir_) / "outside");
        // Lies beside the site under the same parent, so "/../outside/x.txt" would find it if the
        // path were simply appended to the folder.
        std::ofstream(fs::path(dir_) / "outside" / "x.txt") << "outside";
        config.webDir = site_.string();
    }
    void write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when the next one is written. Binary mode keeps the bytes as given.
        std::ofstream(site_ / name, std::ios::binary) << bytes;
    }
    // An empty argument leaves its header out of the request instead of sending it with no value.
    httplib::Result fetch(const std::string& path, const std::string& encodings,
                          const std::string& etag = "") {
        httplib::Headers headers;
        if (!encodings.empty()) headers.emplace("Accept-Encoding", encodings);
        if (!etag.empty()) headers.emplace("If-None-Match", etag);
        return client_->Get(path.c_str(), headers);
    }
    fs::path site_;
};

TEST_F(WebSite, ServesItsFilesWithTypesEncodingsAndValidators) {
    // Without this the client would try to unpack the made-up brotli and gzip bodies and the
    // requests would fail.
    client_->set_decompress(false);
    // The type is that of the file asked for, whatever encoding is sent. In HTTP "br;q=0" refuses
    // brotli outright, so that case must get gzip although a brotli file exists.
    struct Case {
        std::string path, acceptEncoding;
        int status;
        std::string type, encoding, body;
    } cases[] = {
        {"/", "", 200, "text/html; charset=utf-8", "", "<!DOCTYPE html><title>game</title>"},
        {"/index.html", "gzip, br", 200, "text/html; charset=utf-8", "", "<!DOCTYPE html>"},
        {"/tumbleport.wasm", "", 200, "application/wasm", "", std::string("\0asm", 4)},
        {"/tumbleport.wasm", "gzip, deflate, br", 200, "application/wasm", "br", "brotli bytes"},
        {"/tumbleport.wasm", "gzip", 200, "application/wasm", "gzip", "gzip bytes"},
        {"/tumbleport.wasm", "br;q=0, gzip", 200, "application/wasm", "gzip", "gzip bytes"},
        {"/tumbleport.js", "br, gzip", 200, "text/javascript; charset=utf-8", "gzip", "gzip js"},
        {"/data/pack.data", "", 200, "application/octet-stream", "", "pack"},
        {"/.secret", "", 404, "", "", ""},
        {"/../outside/x.txt", "", 404, "", "", ""},
        {"/data/../../outside/x.txt", "", 404, "", "", ""},
        {"/missing.js", "", 404, "", "", ""},
    };
    for (const Case& c : cases) {
        auto res = fetch(c.path, c.acceptEncoding);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path << " " << c.acceptEncoding;
        // For the 404 cases the status is all that counts; the remaining columns are empty.
        if (c.status != 200) continue;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding) << c.path;
        // Compares only as much as the table gives, so the /index.html case can do with the start
        // of the page.
        EXPECT_EQ(res->body.substr(0, c.body.size()), c.body) << c.path;
        // "no-cache" lets a browser keep the file but makes it ask each time, and the ETag is what
        // lets that question be answered without sending the file again.
        EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache") << c.path;
        EXPECT_FALSE(res->get_header_value("ETag").empty()) << c.path;
    }
    auto wasm = fetch("/tumbleport.wasm", "br");
    // Tells caches between server and browser to keep the encodings apart, so that a brotli answer
    // is not handed to a client that did not ask for it.
    EXPECT_EQ(wasm->get_header_value("Vary"), "Accept-Encoding");
    auto again = fetch("/tumbleport.wasm", "br", wasm->get_header_value("ETag"));
    ASSERT_TRUE(again);
    // The same file in the same encoding matches its tag, so only the status comes back, with no
    // body.
    EXPECT_EQ(again->status, 304);
    EXPECT_EQ(again->body, "");
    // Each encoding needs a tag of its own: with a shared one this request would get a 304, and
    // the client would go on using brotli bytes as the plain file.
    auto plain = fetch("/tumbleport.wasm", "", wasm->get_header_value("ETag"));
    EXPECT_EQ(plain->status, 200) << "the brotli file's tag matched the plain file";

    // The game's paths stay what they were on the same origin.
    EXPECT_EQ(answer("/android_communication.php", "score=0&state=1&memberID=5&stage=1&update=NO"),
              "myRank=0&allUser=0&readyUser=0");
}

}  // namespace
}  // namespace tptest
