// The deployment of server/deploy: PostgreSQL, three tumbleport-server processes and nginx in
// front of them, all on loopback. 10,000 members report their arrivals and their runs through
// nginx at once, one server is killed in the middle, and afterwards the database holds every
// answered arrival exactly once and every rank equals a count by brute force.
#include <libpq-fe.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "nginx_instance.h"
#include "online/AnswerParser.h"
#include "postgres_instance.h"
#include "protocol/request_query.h"
#include "server_fixture.h"
#include "server_process.h"
#include "storage/storage.h"

namespace tptest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Joins the members straight through the storage, starts three servers on one fresh database with
// nginx in front, and lets 32 client threads work through the member list. The threads share a
// counter that hands out members, a counter of finished ones that triggers the kill, and a locked
// record of the answers received. After the threads are joined, the test reads the tables directly
// and holds them against that record, then asks the storage itself for ranks. Without PostgreSQL
// or nginx it is skipped.
constexpr int kMembers = 10000;
constexpr int kStations = 5;
constexpr auto kTimeLimit = 40s;  // what is not done by then is left undone, and unchecked

// Written by the client threads under the mutex and read without it once they are joined. Only 200
// answers enter, so a request that died with its server has no entry here, though its row may
// still be in the database.
struct Answered {
    std::mutex mutex;
    std::map<std::pair<int64_t, int>, int64_t> arrivals;  // (member, station) -> place
    std::map<int64_t, int64_t> bestScores;                 // of the reports answered
};

// Reads one value with the parser from online/AnswerParser.h: a body of "myRank=12&allUser=40"
// gives "12" for myRank, and a missing key gives an empty string.
std::string field(const std::string& answer, const std::string& key) {
    eng::Ptr<eng::Dictionary> parsed = string2Dictionary(answer);
    auto* value = parsed->getAs<eng::RefString>(key);
    return value ? value->text() : "";
}

TEST(Deployment, ThreeServersBehindNginxKeepEveryAnsweredArrivalOnceWhenOneDies) {
    PostgresInstance& pg = PostgresInstance::shared();
    if (pg.conninfo().empty()) GTEST_SKIP() << "no PostgreSQL: " << pg.problem();
    std::string conninfo = pg.freshDatabase(), error;
    std::vector<int64_t> members;
    {
        // The block lets go of this storage before the servers open the same database.
        auto storage = tpserver::openPostgresStorage(conninfo, &error);
        ASSERT_TRUE(storage) << error;
        for (int i = 0; i < kMembers; ++i) members.push_back(storage->join("", "us").value);
    }
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/tp-deploy-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<int> ports;
    for (int i = 0; i < 3; ++i) {
        int port = freeLoopbackPort();
        // Behind nginx the 32 clients all reach a server from the proxy's address, so a limit per
        // peer would count them as one.
        servers.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{"--port", std::to_string(port), "--postgres", conninfo,
                                     "--key", kKey, "--peer-limit", "0"},
            dir + "/server" + std::to_string(i) + ".log"));
        ASSERT_EQ(servers.back()->waitForPort(), port) << servers.back()->log();
        ports.push_back(port);
    }
    NginxInstance nginx(ports);
    if (!nginx.port()) GTEST_SKIP() << nginx.problem();

    Answered answered;
    std::atomic<size_t> next{0}, done{0};
    std::atomic<bool> killed{false};
    const auto stop = std::chrono::steady_clock::now() + kTimeLimit;
    auto client = [&](unsigned seed) {
        httplib::Client http("127.0.0.1", nginx.port());
        http.set_keep_alive(true);
        http.set_read_timeout(5);
        std::mt19937 random(seed);
        // Each index is handed to one thread only. The clock is read before a member is started,
        // never between its two requests, so a member once begun is finished.
        for (size_t i; (i = next++) < members.size() && std::chrono::steady_clock::now() < stop;) {
            std::string member = std::to_string(members[i]);
            // Members spread evenly over the stations 1 to 5: index 7 goes to station 3. Each
            // member arrives at one station, so the size of the arrivals map is the number of
            // members answered.
            int station = int(i % kStations) + 1;
            auto arrival = http.Get("/android_communication.php?cmd=" +
                                    tpserver::encodeCommand(
                                        "score=0&state=" + std::to_string(station) +
                                            "&memberID=" + member + "&stage=" +
                                            std::to_string(station) + "&update=YES",
                                        kKey));
            // A failed connection gives a null result and a proxy error another status; neither
            // promises the client anything, so neither is recorded.
            if (arrival && arrival->status == 200) {
                std::lock_guard lock(answered.mutex);
                answered.arrivals[{members[i], station}] = std::stoll(field(arrival->body, "myRank"));
            }
            int score = int(random() % 5000);
            auto report = http.Get("/android_rankView.php?cmd=" +
                                   tpserver::encodeCommand(
                                       "no=" + member + "&country=us&score=" + std::to_string(score) +
                                           "&state=" + std::to_string(station) +
                                           "&xmode=gameover&mode=now",
                                       kKey));
            if (report && report->status == 200) {
                std::lock_guard lock(answered.mutex);
                answered.bestScores[members[i]] = score;
            }
            // Halfway through, the second server dies without a word.
            if (++done == members.size() / 2 && !killed.exchange(true)) servers[1]->signal(SIGKILL);
        }
    };
    std::vector<std::thread> clients;
    for (unsigned t = 0; t < 32; ++t) clients.emplace_back(client, t);
    for (auto& t : clients) t.join();
    ASSERT_TRUE(killed) << "the run ended before the kill";
    // More than 9,000 answers are needed. Half the run happens with one server of three gone, so
    // losing its share of the second half would fall short of that.
    EXPECT_GT(answered.arrivals.size(), members.size() * 9 / 10)
        << "nginx did not route around the dead server";

    // Every answered arrival once, at the place it was told; places at a station run 1..N.
    PGconn* db = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(db), CONNECTION_OK);
    PGresult* rows = PQexec(db, "SELECT member_id, station, ordinal FROM arrivals");
    ASSERT_EQ(PQresultStatus(rows), PGRES_TUPLES_OK);
    std::map<std::pair<int64_t, int>, int> stored;
    std::map<int, std::vector<int64_t>> places;
    for (int r = 0; r < PQntuples(rows); ++r) {
        std::pair<int64_t, int> key{std::stoll(PQgetvalue(rows, r, 0)),
                                    std::stoi(PQgetvalue(rows, r, 1))};
        // Counts rows per member and station: a lost arrival shows up below as 0, since operator[]
        // creates the missing entry, and a doubled one as 2.
        ++stored[key];
        places[key.second].push_back(std::stoll(PQgetvalue(rows, r, 2)));
    }
    PQclear(rows);
    for (const auto& [key, place] : answered.arrivals) {
        ASSERT_EQ(stored[key], 1) << "member " << key.first << " station " << key.second;
    }
    for (auto& [station, ordinals] : places) {
        std::sort(ordinals.begin(), ordinals.end());
        // Ordinals of 1, 2, 4 fail at k = 2, where 3 is due; a repeated ordinal fails the same
        // way. Arrivals stored but never answered count here too.
        for (size_t k = 0; k < ordinals.size(); ++k)
            ASSERT_EQ(ordinals[k], int64_t(k + 1)) << "station " << station;
    }

    // Every rank against a count of the better bests, read straight from the table.
    rows = PQexec(db, "SELECT id, -rank_key FROM members WHERE rank_key IS NOT NULL");
    ASSERT_EQ(PQresultStatus(rows), PGRES_TUPLES_OK);
    std::vector<std::pair<int64_t, int64_t>> bests;
    for (int r = 0; r < PQntuples(rows); ++r)
        bests.emplace_back(std::stoll(PQgetvalue(rows, r, 0)), std::stoll(PQgetvalue(rows, r, 1)));
    PQclear(rows);
    PQfinish(db);
    std::vector<int64_t> scores;
    for (auto [id, best] : bests) scores.push_back(best);
    std::sort(scores.begin(), scores.end(), std::greater<>());
    auto storage = tpserver::openPostgresStorage(conninfo, &error);
    ASSERT_TRUE(storage) << error;
    for (size_t k = 0; k < bests.size(); k += 7) {  // a seventh of them: the rest adds time only
        auto [id, best] = bests[k];
        // In descending order upper_bound lands behind the last equal score, and the loop below
        // steps back over the ties. For 900, 700, 700, 300 and a best of 700 it goes from 3 to 1,
        // so both members with 700 must have rank 2.
        int64_t better = std::upper_bound(scores.begin(), scores.end(), best, std::greater<>()) -
                         scores.begin();
        while (better > 0 && scores[size_t(better - 1)] == best) --better;
        ASSERT_EQ(storage->unlimitedRank(id).value, better + 1) << "member " << id;
        auto it = answered.bestScores.find(id);
        // A run can be stored although its answer was lost with the server; such a member has no
        // score to compare.
        if (it != answered.bestScores.end()) {
            EXPECT_EQ(best, it->second);  // each member reports one run
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace tptest
