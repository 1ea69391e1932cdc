// The score server under load: tumbleport-server on loopback with 10,000 members, driven by wrk
// with communication requests, on SQLite, on PostgreSQL and through nginx in front of three
// servers on PostgreSQL (requests per second and p99); fresh requests while 2,000 slow clients
// hold connections open (p99); and the rank query of the unlimited ranking at 10,000 and
// 1,000,000 members. Prints a report; see --help. Every server it talks to is one it starts
// itself on loopback.
#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "command_output.h"
#include "nginx_instance.h"
#include "raw_connection.h"
#include "postgres_instance.h"
#include "protocol/request_query.h"
#include "storage/score_tree.h"
#include "storage/storage.h"

// Handed to posix_spawn below, so a started server inherits this program's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Shared by both ends: ServerProcess passes it to the server with --key and writeScript encodes
// the commands with it. The two uses must stay the same, or the server could not read the
// requests.
constexpr const char* kKey = "QAMVTREW";

// Defaults for a run without options. main accepts only positive numbers for the integer fields,
// so the benchmarks can divide by and index with them without checking for zero.
struct Settings {
    int members = 10000;
    int seconds = 10;
    int connections = 16;
    int threads = 2;
    int rankMembers = 1000000;
    bool sqlite = true, postgres = true;
};

// Starts `argv` with standard error going to `logFile`; its process id, or 0.
pid_t spawn(const std::vector<std::string>& args, const std::string& logFile) {
    // posix_spawn wants an array of mutable char pointers ending in a null. The pointers lead into
    // `copy`, so `copy` must not change after this loop and has to live until the spawn call
    // returns.
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties a log left under the same name, so readServerTimes sees only the requests of
    // the server started here.
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    // posix_spawn does not search PATH, unlike posix_spawnp, so the first argument has to be a
    // path to the program.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Probes by making a real TCP connection and closing it at once. The server therefore sees one
// short connection without a request for each successful probe.
bool accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// tumbleport-server on a free loopback port, stopped (SIGTERM to its own id) at the end.
class ServerProcess {
  public:
    // Returns once the port accepts a connection, or after 500 tries 10 ms apart, about 5 seconds.
    // It does not report a failure itself: callers must ask running() before using the port.
    ServerProcess(const std::vector<std::string>& storageArgs, const std::string& logFile) {
        // The port is chosen before the server exists because it has to go on the command line.
        port_ = tptest::freeLoopbackPort();
        std::vector<std::string> args = {TP_SERVER_PROGRAM, "--port", std::to_string(port_),
                                         "--key", kKey};
        args.insert(args.end(), storageArgs.begin(), storageArgs.end());
        pid_ = spawn(args, logFile);
        for (int i = 0; pid_ && i < 500 && !accepts(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~ServerProcess() {
        if (!pid_) return;
        // The wait after the signal blocks until the process has exited. Code after the object's
        // scope can thus rely on the server having let go of its database and port, and no zombie
        // process stays behind.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // Connects afresh on each call, so a server that started and then died counts as not running.
    bool running() const { return pid_ && accepts(port_); }
    int port() const { return port_; }

  private:
    pid_t pid_ = 0;
    int port_ = 0;
};

// `members` members joined through the storage, each with a nickname.
std::vector<int64_t> joinMembers(tpserver::Storage& storage, int members) {
    // The ids come back in join order. writeScript uses the position in this vector, not the id,
    // to choose a member's stations.
    std::vector<int64_t> ids;
    for (int i = 0; i < members; ++i)
        ids.push_back(storage.join("m" + std::to_string(i), "us").value);
    return ids;
}

// A wrk script cycling through one communication request per member and station: each member
// alternates between two stations, so every request records a move (a write).
std::string writeScript(const std::string& dir, const std::vector<int64_t>& members) {
    std::string file = dir + "/communication.lua";
    std::ofstream lua(file);
    lua << "local paths = {\n";
    // The first pass lists each member once and the second lists them again one station further
    // on. Member 0 gets station 1, then 2; member 49 gets 50, then 51. With 10,000 members this
    // makes 20,000 paths, and a member's two requests lie 10,000 entries apart.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < members.size(); ++i) {
            int stage = int(i % 50) + 1 + pass;
            std::string query = "score=0&state=" + std::to_string(stage) +
                                "&memberID=" + std::to_string(members[i]) +
                                "&stage=" + std::to_string(stage) + "&update=NO";
            // The command is encoded here, ahead of the run, so wrk spends no time on encoding
            // while it measures.
            lua << "\"/android_communication.php?cmd=" << tpserver::encodeCommand(query, kKey)
                << "\",\n";
        }
    }
    // setup gives each wrk thread its own starting point, 7919 paths apart, so the threads don't
    // walk the same members in step: thread 1 begins after entry 7919, thread 2 after 15838. Lua
    // arrays count from 1, hence the modulo before the increment: with 20,000 paths, i = 20000
    // leads back to 1.
    lua << "}\n"
           "local threads = 0\n"
           "function setup(thread) threads = threads + 1; thread:set('first', threads * 7919) end\n"
           "function init(args) i = first or 0 end\n"
           "function request() i = i % #paths + 1; return wrk.format('GET', paths[i]) end\n";
    return file;
}

// The initial values are what report prints when a figure was not found: "?" for a percentile
// missing from wrk's output, and 0 for the server's times when no log was read, as in the nginx
// run.
struct LoadResult {
    double requestsPerSecond = 0;
    std::string p99 = "?", p50 = "?";
    std::string failures = "0";
    long serverP50 = 0, serverP99 = 0;  // from the server's own log: handling time in us
};

// The server's handling times of the communication requests it logged ("... 200 123us").
void readServerTimes(const std::string& logFile, LoadResult& r) {
    std::ifstream log(logFile);
    std::vector<long> micros;
    std::string line;
    // Matches only answers with status 200, so failed requests don't enter the percentiles. The
    // group captures the digits before "us".
    std::regex entry(R"(/android_communication\.php 200 (\d+)us)");
    std::smatch m;
    while (std::getline(log, line))
        if (std::regex_search(line, m, entry)) micros.push_back(std::stol(m[1]));
    // Keeps the zeros in `r` and avoids indexing an empty vector below.
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    // Percentiles are read by position in the sorted list: with 1,000 entries, p50 is element 500
    // and p99 element 990. Since 99/100 of the size is always below the size, the index stays in
    // range.
    r.serverP50 = micros[micros.size() / 2];
    r.serverP99 = micros[micros.size() * 99 / 100];
}

// Blocks for the length of the run and then picks the figures out of wrk's text output. The
// percentiles stay strings because wrk prints them with a unit that varies, such as us or ms.
LoadResult runWrk(const Settings& s, int port, const std::string& script) {
    std::string command = "wrk --latency -t" + std::to_string(s.threads) + " -c" +
                          std::to_string(s.connections) + " -d" + std::to_string(s.seconds) +
                          "s -s " + script + " http://127.0.0.1:" + std::to_string(port) + "/";
    std::string out = tptest::commandOutput(command);
    LoadResult r;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Requests/sec:\s+([\d.]+))")))
        r.requestsPerSecond = std::stod(m[1]);
    if (std::regex_search(out, m, std::regex(R"(\n\s+99%\s+(\S+))"))) r.p99 = m[1];
    if (std::regex_search(out, m, std::regex(R"(\n\s+50%\s+(\S+))"))) r.p50 = m[1];
    // wrk prints this line only if there were such responses, so no match leaves the default "0".
    if (std::regex_search(out, m, std::regex(R"(Non-2xx or 3xx responses: (\d+))")))
        r.failures = m[1];
    // No rate means that wrk is missing, failed or got no answers; its own output is then the best
    // clue.
    if (r.requestsPerSecond == 0) std::cerr << "wrk said:\n" << out << "\n";
    return r;
}

void report(const std::string& what, const Settings& s, const LoadResult& r) {
    std::printf(
        "communication, %-10s %d members, %d connections, %d wrk threads, %d s: "
        "%.0f requests/s, p50 %s, p99 %s, failed %s; handling in the server p50 %ld us, "
        "p99 %ld us\n",
        what.c_str(), s.members, s.connections, s.threads, s.seconds, r.requestsPerSecond,
        r.p50.c_str(), r.p99.c_str(), r.failures.c_str(), r.serverP50, r.serverP99);
    // Shows each result as soon as it is known, even when standard output is a pipe or a file and
    // thus buffered.
    std::fflush(stdout);
}

// Random best scores for `members` members, and the ranking tree's node counts for them.
struct Ranking {
    // Index i belongs to the member with id i + 1; both loaders and measureRank rely on ids
    // running from 1 without gaps.
    std::vector<int64_t> scores;
    std::unordered_map<int64_t, int64_t> nodes;
};

Ranking makeRanking(int members) {
    Ranking r;
    // The fixed seed gives SQLite and PostgreSQL the same scores for the same member count, so
    // their rank figures compare like with like.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int64_t> score(0, 5000000);
    for (int i = 0; i < members; ++i) {
        r.scores.push_back(score(random));
        // Adds one to the count of each node that the score touches. Summing in memory means that
        // a node is written once with its final count, rather than updated once per member.
        for (int64_t node : tpserver::score_tree::updateNodes(r.scores.back())) ++r.nodes[node];
    }
    return r;
}

// Loads the members and their bests straight into the tables in one transaction: building a
// million members through the server's own calls would take far longer than the measurement.
bool loadSqlite(const std::string& path, const Ranking& r) {
    // Expects a database that already has its tables; otherwise the statements can't be prepared
    // and `ok` starts out false.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* member = nullptr;
    sqlite3_stmt* node = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO members (id, nick, flag, rank_key, best_round) "
                       "VALUES (?, ?, 'us', ?, 1)",
                       -1, &member, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO score_tree (node, count) VALUES (?, ?)", -1, &node,
                       nullptr);
    bool ok = member && node;
    for (size_t i = 0; ok && i < r.scores.size(); ++i) {
        std::string nick = "r" + std::to_string(i + 1);
        sqlite3_bind_int64(member, 1, int64_t(i + 1));
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, as `nick` ends with this
        // round of the loop.
        sqlite3_bind_text(member, 2, nick.c_str(), -1, SQLITE_TRANSIENT);
        // rank_key holds the negated score, so ascending key order lists the best first: 5,000,000
        // is stored as -5,000,000 and sorts before -10.
        sqlite3_bind_int64(member, 3, -r.scores[i]);
        ok = sqlite3_step(member) == SQLITE_DONE;
        // A statement must be reset before it can be bound and stepped again.
        sqlite3_reset(member);
    }
    for (auto [n, count] : r.nodes) {
        if (!ok) break;
        sqlite3_bind_int64(node, 1, n);
        sqlite3_bind_int64(node, 2, count);
        ok = sqlite3_step(node) == SQLITE_DONE;
        sqlite3_reset(node);
    }
    // sqlite3_close refuses to close a connection that still has open statements, so both are
    // finalized first. Finalizing a null statement does nothing, which covers a failed prepare.
    sqlite3_finalize(member);
    sqlite3_finalize(node);
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    // Gathers statistics about the loaded rows, so the query planner chooses its indexes by the
    // real table sizes.
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

// Writes a PostgreSQL array literal: the values -5 and 12 become {-5,12}, and no values become {}.
// A whole column of a batch can then travel as one text parameter.
std::string arrayOf(const std::vector<int64_t>& values) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text + "}";
}

bool loadPostgres(const std::string& conninfo, const Ranking& r) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    // `params` is taken by value and lives until the call returns, which keeps the pointers in
    // `values` valid. The parameters go as text with no declared types, so the SQL casts them to
    // bigint[]. Rows count as success too, because the setval statement below is a SELECT.
    auto exec = [&](const std::string& sql, std::vector<std::string> params) {
        std::vector<const char*> values;
        for (auto& p : params) values.push_back(p.c_str());
        PGresult* res = PQexecParams(c, sql.c_str(), int(values.size()), nullptr, values.data(),
                                     nullptr, nullptr, 0);
        bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
        if (!ok) std::cerr << PQerrorMessage(c);
        PQclear(res);
        return ok;
    };
    bool ok = PQstatus(c) == CONNECTION_OK;
    // Rows per statement. 1,000,000 members take 20 statements and 10,000 take one, which saves a
    // round trip per row while keeping each parameter to a moderate size.
    const size_t batch = 50000;
    for (size_t start = 0; ok && start < r.scores.size(); start += batch) {
        std::vector<int64_t> ids, keys;
        for (size_t i = start; i < std::min(r.scores.size(), start + batch); ++i) {
            ids.push_back(int64_t(i + 1));
            keys.push_back(-r.scores[i]);
        }
        ok = exec(
            "INSERT INTO members (id, nick, flag, rank_key, best_round) "
            "SELECT id, 'r' || id, 'us', k, 1 FROM unnest($1::bigint[], $2::bigint[]) "
            "AS t (id, k)",
            {arrayOf(ids), arrayOf(keys)});
    }
    std::vector<int64_t> nodes, counts;
    for (auto [n, count] : r.nodes) {
        nodes.push_back(n);
        counts.push_back(count);
        // Sends a full batch and starts the next; the remainder goes out after the loop. The
        // INSERT names no columns, so the arrays must follow the table's column order, node before
        // count.
        if (nodes.size() == batch) {
            ok = ok && exec(
                           "INSERT INTO score_tree SELECT * FROM unnest($1::bigint[], "
                           "$2::bigint[])",
                           {arrayOf(nodes), arrayOf(counts)});
            nodes.clear();
            counts.clear();
        }
    }
    if (!nodes.empty())
        ok = ok && exec("INSERT INTO score_tree SELECT * FROM unnest($1::bigint[], $2::bigint[])",
                        {arrayOf(nodes), arrayOf(counts)});
    // The rows were inserted with explicit ids, which does not advance the sequence. Without
    // setval the next member to join would be given an id that is already taken.
    ok = ok && exec("SELECT setval('members_id_seq', (SELECT max(id) FROM members))", {}) &&
         exec("ANALYZE", {});
    PQfinish(c);
    return ok;
}

// The mean time of the rank page's two storage calls (rank, rows around) over random members.
void measureRank(const std::string& what, tpserver::Storage& storage, int members) {
    // A fixed seed again, so both databases are asked about the same members when the member count
    // is equal.
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> member(1, members);
    const int samples = 1000;
    double rankMicros = 0, aroundMicros = 0;
    for (int i = 0; i < samples; ++i) {
        int64_t id = member(random);
        auto t0 = Clock::now();
        auto rank = storage.unlimitedRank(id);
        auto t1 = Clock::now();
        auto rows = storage.unlimitedAround(id, 5);
        auto t2 = Clock::now();
        // The answers are checked after t2 is taken, so the check is not part of the timing. A
        // rank that is not positive, or a list without the member itself, ends the measurement
        // without a figure: the speed of a wrong answer means nothing.
        bool listed = rows.ok() && std::any_of(rows.value.begin(), rows.value.end(),
                                               [&](const auto& row) { return row.memberId == id; });
        if (!rank.ok() || rank.value <= 0 || !listed) {
            std::printf("rank query, %s: wrong answer for member %lld\n", what.c_str(),
                        (long long)id);
            return;
        }
        rankMicros += std::chrono::duration<double, std::micro>(t1 - t0).count();
        aroundMicros += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    std::printf(
        "rank query, %-10s %8d members: rank %.1f us, ranking around the member %.1f us "
        "(mean of %d)\n",
        what.c_str(), members, rankMicros / samples, aroundMicros / samples, samples);
    std::fflush(stdout);
}

void benchSqlite(const Settings& s, const std::string& dir) {
    std::string db = dir + "/load.db", error;
    std::vector<int64_t> members;
    {
        // The inner block closes this storage before the server opens the same file, so the
        // benchmark holds no connection of its own during the load.
        auto storage = tpserver::openSqliteStorage(db, &error);
        if (!storage) return void(std::printf("SQLite: %s\n", error.c_str()));
        members = joinMembers(*storage, s.members);
    }
    {
        ServerProcess server({"--db", db}, dir + "/sqlite-server.log");
        if (!server.running()) return void(std::printf("SQLite: the server did not start\n"));
        LoadResult r = runWrk(s, server.port(), writeScript(dir, members));
        readServerTimes(dir + "/sqlite-server.log", r);
        report("SQLite", s, r);
    }
    // Two sizes show how the rank query's time grows with the number of members.
    for (int n : {10000, s.rankMembers}) {
        std::string path = dir + "/rank-" + std::to_string(n) + ".db";
        // With --rank-members 10000 both rounds use the same path; without removing it, the second
        // would insert ids that the first had already stored.
        fs::remove(path);
        // The returned storage is dropped at the end of this statement, so the tables exist and
        // the connection is closed before loadSqlite opens its own.
        tpserver::openSqliteStorage(path, &error);  // the schema
        if (!loadSqlite(path, makeRanking(n))) return void(std::printf("SQLite: load failed\n"));
        auto storage = tpserver::openSqliteStorage(path, &error);
        measureRank("SQLite", *storage, n);
    }
}

void benchPostgres(const Settings& s, const std::string& dir) {
    // Declared first and therefore destroyed last: the storages and servers below are gone before
    // the database instance is.
    tptest::PostgresInstance pg(/*durable=*/true);
    pg.start();
    if (pg.conninfo().empty()) return void(std::printf("PostgreSQL: %s\n", pg.problem().c_str()));
    std::string conninfo = pg.freshDatabase(), error;
    std::vector<int64_t> members;
    {
        auto storage = tpserver::openPostgresStorage(conninfo, &error);
        if (!storage) return void(std::printf("PostgreSQL: %s\n", error.c_str()));
        members = joinMembers(*storage, s.members);
    }
    {
        ServerProcess server({"--postgres", conninfo}, dir + "/postgres-server.log");
        if (!server.running()) return void(std::printf("PostgreSQL: the server did not start\n"));
        LoadResult r = runWrk(s, server.port(), writeScript(dir, members));
        readServerTimes(dir + "/postgres-server.log", r);
        report("PostgreSQL", s, r);
    }
    {
        // Three servers share the database that the single server used, with the same members.
        // `nginx` is declared after them, so it is destroyed first and does not outlive the
        // servers it forwards to.
        std::vector<std::unique_ptr<ServerProcess>> servers;
        std::vector<int> ports;
        for (int i = 0; i < 3; ++i) {
            servers.push_back(std::make_unique<ServerProcess>(
                // Behind nginx every client is nginx.
                std::vector<std::string>{"--postgres", conninfo, "--peer-limit", "0"},
                dir + "/nginx-server" + std::to_string(i) + ".log"));
            if (!servers.back()->running())
                return void(std::printf("nginx: a server did not start\n"));
            ports.push_back(servers.back()->port());
        }
        tptest::NginxInstance nginx(ports);
        if (!nginx.port()) return void(std::printf("nginx: %s\n", nginx.problem().c_str()));
        LoadResult r = runWrk(s, nginx.port(), writeScript(dir, members));
        report("nginx", s, r);
    }
    for (int n : {10000, s.rankMembers}) {
        // A new database for each size, so ids starting at 1 don't meet rows from the round
        // before.
        std::string info = pg.freshDatabase();
        tpserver::openPostgresStorage(info, &error);  // the schema
        if (!loadPostgres(info, makeRanking(n)))
            return void(std::printf("PostgreSQL: load failed\n"));
        auto storage = tpserver::openPostgresStorage(info, &error);
        measureRank("PostgreSQL", *storage, n);
    }
}

// Fresh requests (each on a new connection) while 2,000 slow clients hold connections: half
// idle, half sending their request head a byte a second, from 40 loopback addresses.
void benchSlowClients(const std::string& dir) {
    const int kSlow = 2000, kFresh = 500;
    ServerProcess server({"--db", dir + "/slow.db"}, dir + "/slow-server.log");
    if (!server.running()) return void(std::printf("slow clients: the server did not start\n"));
    std::vector<std::unique_ptr<tptest::RawConnection>> slow;
    for (int i = 0; i < kSlow; ++i) {
        std::string from = "127.0.2." + std::to_string(i / 50 + 1);
        slow.push_back(std::make_unique<tptest::RawConnection>(server.port(), from));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        // The head has no closing blank line, so the request never becomes complete. At about a
        // byte a second it also lasts much longer than the 4 seconds of measuring.
        const std::string head = "GET /api/unlimited HTTP/1.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaa";
        for (size_t k = 0; !done && k < head.size(); ++k) {
            // Odd positions send and even ones stay idle. While this thread runs, only it uses
            // `slow`.
            for (size_t i = 1; i < slow.size(); i += 2) slow[i]->send(head.substr(k, 1));
            // The second's pause is cut into steps of 100 ms, so the thread notices `done` soon
            // and the join below does not wait long.
            for (int t = 0; t < 10 && !done; ++t)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::vector<double> millis;
    int failed = 0;
    auto end = Clock::now() + std::chrono::seconds(4);  // before the idle ones time out
    // Stops after 500 requests, answered or failed, or when the time is up. The clock is checked
    // only between requests, so the last one may run past `end` while it waits for its answer.
    while (int(millis.size()) + failed < kFresh && Clock::now() < end) {
        // The timing starts before the connection is made, so the figure includes the wait for the
        // server to accept it while the slow clients are there.
        auto begin = Clock::now();
        tptest::RawConnection fresh(server.port());
        fresh.send("GET /api/unlimited HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        std::string answer = fresh.receive(std::chrono::seconds(2));
        if (answer.rfind("HTTP/1.1 200", 0) == 0) {
            millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        } else {
            ++failed;
        }
    }
    done = true;
    // The thread reads `slow` and `done` by reference, so it has to finish before they go out of
    // scope.
    trickle.join();
    if (millis.empty()) return void(std::printf("slow clients: no fresh request was answered\n"));
    std::sort(millis.begin(), millis.end());
    std::printf(
        "fresh requests, SQLite, %d slow connections open: p50 %.2f ms, p99 %.2f ms, %zu answered, "
        "%d failed\n",
        kSlow, millis[millis.size() / 2], millis[millis.size() * 99 / 100], millis.size(), failed);
    std::fflush(stdout);
}

const char* kUsage =
    "usage: bench_server [--members N] [--seconds S] [--connections C] [--threads T]\n"
    "                    [--rank-members N] [--sqlite-only | --postgres-only]\n"
    "  --sqlite-only     only the SQLite figures and the slow clients\n"
    "  --postgres-only   only PostgreSQL, nginx in front of three servers, and their rank query\n";

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") return std::printf("%s", kUsage), 0;
        if (arg == "--sqlite-only" || arg == "--postgres-only") {
            (arg == "--sqlite-only" ? s.postgres : s.sqlite) = false;
            continue;
        }
        int* target = arg == "--members"        ? &s.members
                      : arg == "--seconds"      ? &s.seconds
                      : arg == "--connections"  ? &s.connections
                      : arg == "--threads"      ? &s.threads
                      : arg == "--rank-members" ? &s.rankMembers
                                                : nullptr;
        // atoi gives 0 for text that is not a number, so this one test rejects words, zero and
        // negative values. A missing value and an unknown option end here too.
        if (!target || i + 1 >= argc || std::atoi(argv[i + 1]) <= 0) {
            std::fprintf(stderr, "bench_server: bad option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        *target = std::atoi(argv[++i]);
    }
    if (!s.sqlite && !s.postgres) {
        std::fprintf(stderr,
                     "bench_server: --sqlite-only and --postgres-only exclude each other\n");
        return 2;
    }
    char pattern[] = "/tmp/tp-bench-XXXXXX";
    // mkdtemp replaces the X's in `pattern` with the name it chose, so the array must be writable
    // and is read only afterwards.
    if (!mkdtemp(pattern)) return 1;
    std::string dir = pattern;
    if (s.sqlite) {
        benchSqlite(s, dir);
        benchSlowClients(dir);
    }
    if (s.postgres) {
        // mkdtemp makes the directory with mode 0700, which only its owner can enter.
        if (geteuid() == 0) fs::permissions(dir, fs::perms::all);  // PostgreSQL runs as nobody
        benchPostgres(s, dir);
    }
    fs::remove_all(dir);
    return 0;
}
