// The embedded back end: one SQLite file in write-ahead-log mode. SQLite lets one writer in at a
// time, so every write goes to one writer thread, which commits whatever calls have queued up
// meanwhile together (when one fails, the batch runs again with each call in a savepoint of its
// own, so one call's failure undoes only that call): a commit's cost is shared by many calls
// under load. A caller may wait for its write or be called back on the writer thread once it is
// committed. Reads use a connection of their own, and so do checkpoints (folding the log back
// into the file), on a thread of their own: the writer never waits for the disk. Every statement
// is prepared once per connection when the file is opened.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "member_number.h"
#include "nickname_key.h"
#include "ranking.h"
#include "score_tree.h"
#include "storage.h"

namespace tpserver {
namespace {

// The checkpoint thread folds the log back into the file once it holds this many pages.
constexpr int kCheckpointPages = 256;
// The log starts afresh only when a write begins with all of it folded back, which a writer that
// never pauses does not allow: at this length the writer folds what is left itself (little, as
// the checkpoint thread has folded the rest), so the log cannot grow without bound.
constexpr int kLogPagesAtMost = 4096;

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS members (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nick TEXT UNIQUE,
  flag TEXT NOT NULL DEFAULT '',
  station INTEGER NOT NULL DEFAULT 0,
  max_round INTEGER NOT NULL DEFAULT 0,
  medal1 INTEGER NOT NULL DEFAULT 0, medal2 INTEGER NOT NULL DEFAULT 0,
  medal3 INTEGER NOT NULL DEFAULT 0, medal4 INTEGER NOT NULL DEFAULT 0,
  rank_key INTEGER,
  best_round INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS members_by_rank ON members (rank_key, id) WHERE rank_key IS NOT NULL;
CREATE TABLE IF NOT EXISTS stations (
  station INTEGER PRIMARY KEY,
  arrivals INTEGER NOT NULL DEFAULT 0,
  present INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS arrivals (
  station INTEGER NOT NULL,
  member_id INTEGER NOT NULL,
  ordinal INTEGER NOT NULL,
  PRIMARY KEY (station, member_id)) WITHOUT ROWID;
CREATE UNIQUE INDEX IF NOT EXISTS arrivals_in_order ON arrivals (station, ordinal);
CREATE TABLE IF NOT EXISTS score_tree (node INTEGER PRIMARY KEY, count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS game_overs (
  member_id INTEGER NOT NULL,
  score INTEGER NOT NULL,
  round INTEGER NOT NULL,
  PRIMARY KEY (member_id, score, round)) WITHOUT ROWID;
)sql";

// Files made before nicknames were compared by their folded form get the column, and their
// nicknames' keys, when they are opened.
const char* const kNickKeyColumn = "ALTER TABLE members ADD COLUMN nick_key TEXT";
const char* const kNickKeyIndex =
    "CREATE INDEX IF NOT EXISTS members_by_nick_key ON members (nick_key)";

// The best score is kept negated (`rank_key`), so one ascending index orders the ranking by
// score, best first, then by member number.
const char* const kMemberColumns =
    "id, coalesce(nick, ''), flag, max_round, medal1, medal2, medal3, medal4";
const char* const kRowColumns = "id, coalesce(nick, ''), flag, -rank_key, best_round";

// The root's count less the counts of up to 31 prefix nodes: the number of scores above one.
std::string countAboveSql() {
    // One fixed statement serves every score: ?1 is the root, and ?2 to ?32 take up to 31 prefix
    // nodes. Score 5 binds 6 and 4 to ?2 and ?3 and leaves the rest NULL, which matches no node in
    // the IN list. A tree without these nodes sums to NULL, hence the `coalesce` to 0.
    std::string sql =
        "SELECT coalesce(sum(CASE WHEN node = ?1 THEN count ELSE -count END), 0) "
        "FROM score_tree WHERE node IN (?1";
    for (int i = 2; i <= 32; ++i) sql += ", ?" + std::to_string(i);
    return sql + ")";
}

// The low byte of an extended result code is its primary code: 517, a busy snapshot, is 2 * 256 +
// 5 and reduces to 5, `SQLITE_BUSY`. Comparing the full code would miss such variants.
StoreStatus statusOf(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? StoreStatus::busy
                                                              : StoreStatus::failed;
}

// A prepared statement, kept for the life of the connection.
class Statement {
  public:
    // A failed prepare is only recorded here; `open` checks `prepared` on each statement before
    // the storage is used.
    Statement(sqlite3* db, const std::string& sql) {
        rc_ = sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool prepared() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// One run of a statement with its parameters bound in order; reset when it goes out of scope,
// so no read stays open past its transaction.
class Query {
  public:
    // The comma fold binds from left to right, so argument order is parameter order, starting at
    // 1. A `Statement` can serve one `Query` at a time, because both work on the same underlying
    // handle.
    template <class... Args>
    explicit Query(Statement& s, const Args&... args) : stmt_(s.get()) {
        int i = 1;
        (bind(i++, args), ...);
    }
    // `sqlite3_reset` rewinds the statement but keeps its parameters, so they are cleared
    // separately. `countAbove` depends on that: nodes left over from a longer prefix would
    // otherwise be subtracted from the next score's count.
    ~Query() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void bindAt(int i, int64_t v) { bind(i, v); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return rc_ = sqlite3_step(stmt_); }
    bool row() { return step() == SQLITE_ROW; }
    // The query's fault, once stepping has ended without SQLITE_DONE.
    bool failed() const { return rc_ != SQLITE_DONE && rc_ != SQLITE_ROW; }
    int rc() const { return rc_; }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string text(int column) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

  private:
    void bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void bind(int i, int32_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void bind(int i, const std::string& v) {
        sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    // Lets `nullptr` mean SQL NULL; without this overload it would be taken for a null character
    // pointer and used to build a `std::string`.
    void bind(int i, std::nullptr_t) { sqlite3_bind_null(stmt_, i); }

    sqlite3_stmt* stmt_;
    int rc_ = SQLITE_DONE;
};

// Runs a statement that returns no rows; its status.
template <class... Args>
StoreStatus run(Statement& s, const Args&... args) {
    Query q(s, args...);
    int rc = q.step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? StoreStatus::ok : statusOf(rc);
}

Member memberFrom(const Query& q) {
    Member m;
    m.id = q.integer(0);
    m.nick = q.text(1);
    m.flag = q.text(2);
    m.maxRound = int32_t(q.integer(3));
    for (int i = 0; i < 4; ++i) m.medals[i] = q.integer(4 + i);
    return m;
}

ScoreRow scoreRowFrom(const Query& q) {
    return {0, q.integer(0), q.text(1), q.text(2), q.integer(3), int32_t(q.integer(4))};
}

class SqliteStorage final : public Storage {
  public:
    SqliteStorage(std::string path, size_t maxQueuedWrites)
        : path_(std::move(path)), maxQueuedWrites_(maxQueuedWrites) {}
    ~SqliteStorage() override;

    bool open(int busyTimeoutMs, std::string* error);

    Stored<int64_t> join(const std::string& nick, const std::string& flag) override;
    Stored<IdentityOutcome> setIdentity(int64_t member, const std::string& nick,
                                        const std::string& flag) override;
    Stored<std::optional<Member>> member(int64_t id) override;
    Stored<std::optional<StationPlace>> arrive(int64_t member, int32_t station,
                                               int32_t maxRound) override;
    bool arrivesAsync() const override { return true; }
    void arriveAsync(int64_t member, int32_t station, int32_t maxRound, ArriveDone done) override;
    Stored<StationPlace> stationCounts(int32_t station) override;
    Stored<std::vector<StationRow>> stationTop(int32_t station, int limit) override;
    Stored<std::optional<int64_t>> recordScore(int64_t member, int64_t score, int32_t round,
                                               bool gameOver) override;
    Stored<int64_t> unlimitedRank(int64_t member) override;
    Stored<std::vector<ScoreRow>> unlimitedTop(int limit) override;
    Stored<std::vector<ScoreRow>> unlimitedAround(int64_t member, int span) override;
    StoreStatus ping() override;

  private:
    struct Statements {
        explicit Statements(sqlite3* db);
        std::vector<Statement*> all();
        sqlite3* db;
        Statement begin, commit, rollback, savepoint, release, rollbackTo;
        Statement ping, insertMember, nickOwner, updateIdentity, memberById;
        Statement memberStation, setMemberStation, ensureStation, countArrival, insertArrival,
            arrivalOrdinal, stationRow, movePresent, stationTop;
        Statement memberScore, setMemberScore, addMedal, countAbove, treeAdd, unlimitedTop, above,
            below, gameOver;
    };
    // A write waiting for the writer thread.
    struct Job {
        std::function<StoreStatus(Statements&)> body;
        std::function<void(StoreStatus)> done;           // once committed, or undone
        std::chrono::steady_clock::time_point deadline;  // of the wait for the write lock
    };

    // Queues `body` for the writer thread, to run inside a write transaction; `done` gets its
    // result there once committed, or the failure that undid it. A write that finds
    // `maxQueuedWrites_` others waiting is `busy` at once: the server is overloaded.
    template <class T, class Body>
    void submit(Body body, std::function<void(Stored<T>)> done);
    // `submit`, waiting for the result.
    template <class T, class Body>
    Stored<T> transaction(Body&& body);
    void writerLoop();
    void commitBatch(std::vector<Job>& batch);
    void checkpointLoop();
    // Called by SQLite on the writer thread after each commit, with the log's length in pages.
    static int logGrew(void* self, sqlite3* db, const char* name, int pages);

    Stored<std::optional<StationPlace>> arriveIn(Statements& s, int64_t member, int32_t station,
                                                 int32_t maxRound);

    // On the connection of `s`: the number of scores above `score`.
    Stored<int64_t> countAbove(Statements& s, int64_t score);
    StoreStatus replaceScore(Statements& s, std::optional<int64_t> from, int64_t to);
    Stored<int64_t> rankOfMember(Statements& s, int64_t member);
    Stored<std::vector<ScoreRow>> ranked(Statements& s, std::vector<ScoreRow> rows);
    Stored<std::vector<ScoreRow>> top(Statements& s, int limit);

    bool upgrade(std::string* error);

    std::string path_;
    int busyTimeoutMs_ = 2000;
    sqlite3* writeDb_ = nullptr;
    sqlite3* readDb_ = nullptr;
    // After `open`, `write_` belongs to the writer thread alone and needs no lock, while `read_`
    // is used under `readMutex_`. The connections are opened without SQLite's own mutexes, so this
    // division is what keeps threads apart.
    std::unique_ptr<Statements> write_, read_;
    std::mutex readMutex_;  // the read connection serves one call at a time

    size_t maxQueuedWrites_;
    std::mutex queueMutex_;
    std::condition_variable queueWake_;
    std::vector<Job> queue_;
    bool stopping_ = false;
    std::thread writer_;

    sqlite3* checkpointDb_ = nullptr;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointWanted_ = false, checkpointStop_ = false;
    std::thread checkpointer_;
};

SqliteStorage::Statements::Statements(sqlite3* connection)
    : db(connection),
      begin(db, "BEGIN IMMEDIATE"),
      commit(db, "COMMIT"),
      rollback(db, "ROLLBACK"),
      savepoint(db, "SAVEPOINT call"),
      release(db, "RELEASE call"),
      rollbackTo(db, "ROLLBACK TO call"),
      ping(db, "SELECT count(*) FROM members WHERE id = 0"),
      insertMember(db, "INSERT INTO members (id, nick, nick_key, flag) VALUES (?, ?, ?, ?)"),
      nickOwner(db, "SELECT id FROM members WHERE nick_key = ? AND id <> ? LIMIT 1"),
      updateIdentity(db, "UPDATE members SET nick = ?, nick_key = ?, flag = ? WHERE id = ?"),
      memberById(db, std::string("SELECT ") + kMemberColumns + " FROM members WHERE id = ?"),
      memberStation(db, "SELECT station, max_round FROM members WHERE id = ?"),
      setMemberStation(
          db, "UPDATE members SET station = ?, max_round = max(max_round, ?) WHERE id = ?"),
      ensureStation(db, "INSERT OR IGNORE INTO stations (station) VALUES (?)"),
      countArrival(db,
                   "UPDATE stations SET arrivals = arrivals + 1 WHERE station = ? "
                   "RETURNING arrivals"),
      insertArrival(db, "INSERT INTO arrivals (station, member_id, ordinal) VALUES (?, ?, ?)"),
      arrivalOrdinal(db, "SELECT ordinal FROM arrivals WHERE station = ? AND member_id = ?"),
      stationRow(db, "SELECT arrivals, present FROM stations WHERE station = ?"),
      movePresent(db, "UPDATE stations SET present = present + ? WHERE station = ?"),
      stationTop(db,
                 "SELECT a.ordinal, m.id, coalesce(m.nick, ''), m.flag FROM arrivals a "
                 "JOIN members m ON m.id = a.member_id WHERE a.station = ? "
                 "ORDER BY a.ordinal LIMIT ?"),
      memberScore(db, "SELECT rank_key FROM members WHERE id = ?"),
      setMemberScore(db, "UPDATE members SET rank_key = ?, best_round = ? WHERE id = ?"),
      addMedal(db,
               "UPDATE members SET medal1 = medal1 + (?2 = 1), medal2 = medal2 + (?2 = 2), "
               "medal3 = medal3 + (?2 = 3), medal4 = medal4 + (?2 = 4) WHERE id = ?1"),
      countAbove(db, countAboveSql()),
      treeAdd(db,
              "INSERT INTO score_tree (node, count) VALUES (?1, ?2) "
              "ON CONFLICT (node) DO UPDATE SET count = count + ?2"),
      unlimitedTop(db, std::string("SELECT ") + kRowColumns +
                           " FROM members WHERE rank_key IS NOT NULL "
                           "ORDER BY rank_key, id LIMIT ?"),
      above(db, std::string("SELECT ") + kRowColumns +
                    " FROM members WHERE rank_key IS NOT NULL AND (rank_key, id) < (?, ?) "
                    "ORDER BY rank_key DESC, id DESC LIMIT ?"),
      below(db, std::string("SELECT ") + kRowColumns +
                    " FROM members WHERE rank_key IS NOT NULL AND (rank_key, id) >= (?, ?) "
                    "ORDER BY rank_key, id LIMIT ?"),
      gameOver(db, "INSERT OR IGNORE INTO game_overs (member_id, score, round) VALUES (?, ?, ?)") {}

std::vector<Statement*> SqliteStorage::Statements::all() {
    return {&begin,          &commit,       &rollback,      &savepoint,
            &release,        &rollbackTo,   &insertMember,  &nickOwner,
            &updateIdentity, &memberById,   &memberStation, &setMemberStation,
            &ensureStation,  &countArrival, &insertArrival, &arrivalOrdinal,
            &stationRow,     &movePresent,  &stationTop,    &memberScore,
            &setMemberScore, &addMedal,     &countAbove,    &treeAdd,
            &unlimitedTop,   &above,        &below,         &ping,
            &gameOver};
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueWake_.notify_all();
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointStop_ = true;
    }
    checkpointWake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    write_.reset();
    read_.reset();
    sqlite3_close(checkpointDb_);
    sqlite3_close(writeDb_);
    sqlite3_close(readDb_);
}

bool SqliteStorage::open(int busyTimeoutMs, std::string* error) {
    busyTimeoutMs_ = busyTimeoutMs;
    if (path_.empty()) {
        *error = "no SQLite database file named";
        return false;
    }
    auto fail = [&](sqlite3* db) {
        *error = "SQLite database " + path_ + ": " +
                 (db ? sqlite3_errmsg(db) : "cannot open the file");
        return false;
    };
    // Commits append to the log without waiting for the disk (a crash loses no committed data,
    // a power cut at most the last commits); checkpoints wait for it. Until the writer thread
    // runs, the connection folds the log itself every 256 pages.
    const char* setup =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;"
        "PRAGMA mmap_size = 268435456; PRAGMA temp_store = MEMORY;"
        "PRAGMA wal_autocheckpoint = 256;";
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    for (sqlite3** db : {&writeDb_, &readDb_}) {
        if (sqlite3_open_v2(path_.c_str(), db, flags, nullptr) != SQLITE_OK ||
            sqlite3_busy_timeout(*db, busyTimeoutMs) != SQLITE_OK ||
            sqlite3_exec(*db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
            (db == &writeDb_ &&
             sqlite3_exec(*db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)) {
            return fail(*db);
        }
        if (db == &writeDb_ && !upgrade(error)) return false;
    }
    write_ = std::make_unique<Statements>(writeDb_);
    read_ = std::make_unique<Statements>(readDb_);
    for (Statements* set : {write_.get(), read_.get()}) {
        for (Statement* st : set->all()) {
            if (!st->prepared()) return fail(set->db);
        }
    }
    // (A connection that has read nothing yet does not know the file is in log mode.)
    if (sqlite3_open_v2(path_.c_str(), &checkpointDb_, flags, nullptr) != SQLITE_OK ||
        sqlite3_exec(checkpointDb_, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(checkpointDb_);
    sqlite3_wal_hook(writeDb_, &SqliteStorage::logGrew, this);  // instead of its own checkpoints
    checkpointer_ = std::thread([this] { checkpointLoop(); });
    writer_ = std::thread([this] { writerLoop(); });
    return true;
}

int SqliteStorage::logGrew(void* self, sqlite3* db, const char*, int pages) {
    auto& storage = *static_cast<SqliteStorage*>(self);
    if (pages >= kLogPagesAtMost) {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= kCheckpointPages) {
        {
            std::lock_guard lock(storage.checkpointMutex_);
            storage.checkpointWanted_ = true;
        }
        storage.checkpointWake_.notify_one();
    }
    return SQLITE_OK;
}

void SqliteStorage::checkpointLoop() {
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
        checkpointWake_.wait(lock, [this] { return checkpointWanted_ || checkpointStop_; });
        if (checkpointStop_) return;
        checkpointWanted_ = false;
        lock.unlock();
        // Passive: copies what no reader still needs, never waiting for the writer, which
        // starts the log afresh once all of it is copied.
        sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
        lock.lock();
    }
}

bool SqliteStorage::upgrade(std::string* error) {
    sqlite3* db = writeDb_;
    sqlite3_stmt* probe = nullptr;
    bool hasKey = sqlite3_prepare_v2(db, "SELECT nick_key FROM members LIMIT 0", -1, &probe,
                                     nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if ((!hasKey && sqlite3_exec(db, kNickKeyColumn, nullptr, nullptr, nullptr) != SQLITE_OK) ||
        sqlite3_exec(db, kNickKeyIndex, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = "SQLite database " + path_ + ": " + sqlite3_errmsg(db);
        return false;
    }
    if (hasKey) return true;
    // The keys of the nicknames stored so far, in one transaction.
    Statement begin(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT"),
        named(db, "SELECT id, nick FROM members WHERE nick IS NOT NULL"),
        setKey(db, "UPDATE members SET nick_key = ? WHERE id = ?");
    bool ok = run(begin) == StoreStatus::ok;
    std::vector<std::pair<int64_t, std::string>> members;
    {
        Query q(named);
        while (ok && q.row()) members.emplace_back(q.integer(0), q.text(1));
        ok = ok && !q.failed();
    }
    for (const auto& [id, nick] : members) {
        if (!ok) break;
        ok = run(setKey, nicknameKey(nick), id) == StoreStatus::ok;
    }
    if (ok) ok = run(commit) == StoreStatus::ok;
    if (!ok) {
        *error = "SQLite database " + path_ + ": " + sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

StoreStatus SqliteStorage::ping() {
    std::lock_guard lock(readMutex_);
    Query q(read_->ping);
    q.step();
    return q.failed() ? statusOf(q.rc()) : StoreStatus::ok;
}

template <class T, class Body>
void SqliteStorage::submit(Body body, std::function<void(Stored<T>)> done) {
    auto result = std::make_shared<Stored<T>>();
    Job job{[result, body = std::move(body)](Statements& s) mutable {
                *result = body(s);
                return result->status;
            },
            [result, done = std::move(done)](StoreStatus status) {
                done(status == StoreStatus::ok ? std::move(*result) : Stored<T>::failure(status));
            },
            std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_)};
    bool queued = false;
    {
        std::lock_guard lock(queueMutex_);
        if (!stopping_ && queue_.size() < maxQueuedWrites_) {
            queue_.push_back(std::move(job));
            queued = true;
        }
    }
    if (!queued) return job.done(StoreStatus::busy);
    queueWake_.notify_one();
}

template <class T, class Body>
Stored<T> SqliteStorage::transaction(Body&& body) {
    std::promise<Stored<T>> result;
    std::future<Stored<T>> answer = result.get_future();
    submit<T>(std::forward<Body>(body), [&result](Stored<T> r) { result.set_value(std::move(r)); });
    return answer.get();
}

void SqliteStorage::writerLoop() {
    std::vector<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queueWake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to write
            batch.swap(queue_);
        }
        commitBatch(batch);
        batch.clear();
    }
}

void SqliteStorage::commitBatch(std::vector<Job>& all) {
    Statements& s = *write_;
    // Each call waits for the write lock once, from when it was made: a call that waited behind
    // a batch that could not get the lock is not given a second full wait.
    auto now = std::chrono::steady_clock::now();
    std::vector<Job*> batch;
    auto wait = std::chrono::milliseconds(busyTimeoutMs_);
    for (Job& job : all) {
        if (job.deadline <= now) {
            job.done(StoreStatus::busy);
            continue;
        }
        batch.push_back(&job);
        wait = std::min(wait,
                        std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - now));
    }
    if (batch.empty()) return;
    sqlite3_busy_timeout(s.db, int(std::max<int64_t>(1, wait.count())));
    std::vector<StoreStatus> statuses(batch.size(), StoreStatus::ok);
    StoreStatus outcome = run(s.begin);
    // Every call in one go; only when one fails is the batch run again, each call in a savepoint
    // of its own, so that a failure undoes its own call alone.
    bool oneFailed = false;
    for (size_t i = 0; outcome == StoreStatus::ok && !oneFailed && i < batch.size(); ++i)
        oneFailed = (statuses[i] = batch[i]->body(s)) != StoreStatus::ok;
    if (oneFailed) {
        run(s.rollback);
        outcome = run(s.begin);
    }
    for (size_t i = 0; oneFailed && outcome == StoreStatus::ok && i < batch.size(); ++i) {
        outcome = run(s.savepoint);
        if (outcome != StoreStatus::ok) break;
        statuses[i] = batch[i]->body(s);
        if (statuses[i] != StoreStatus::ok) run(s.rollbackTo);  // undoes this call only
        outcome = run(s.release);
    }
    if (outcome == StoreStatus::ok) outcome = run(s.commit);
    if (outcome != StoreStatus::ok && !sqlite3_get_autocommit(s.db)) run(s.rollback);
    for (size_t i = 0; i < batch.size(); ++i)
        batch[i]->done(outcome == StoreStatus::ok ? statuses[i] : outcome);
}

Stored<int64_t> SqliteStorage::join(const std::string& nick, const std::string& flag) {
    const std::string key = nicknameKey(nick);
    return transaction<int64_t>([&](Statements& s) {
        bool nickFree = false;
        if (!key.empty()) {
            Query owner(s.nickOwner, key, int64_t(0));
            nickFree = owner.step() == SQLITE_DONE;
            if (owner.failed()) return Stored<int64_t>::failure(statusOf(owner.rc()));
        }
        for (int attempt = 0; attempt < 8; ++attempt) {
            int64_t id = randomMemberNumber();
            Query insert = nickFree ? Query(s.insertMember, id, nick, key, flag)
                                    : Query(s.insertMember, id, nullptr, nullptr, flag);
            int rc = insert.step();
            if (rc == SQLITE_DONE) return Stored<int64_t>::success(id);
            if (sqlite3_extended_errcode(s.db) != SQLITE_CONSTRAINT_PRIMARYKEY)
                return Stored<int64_t>::failure(statusOf(rc));
        }
        return Stored<int64_t>::failure(StoreStatus::failed);
    });
}

Stored<IdentityOutcome> SqliteStorage::setIdentity(int64_t member, const std::string& nick,
                                                   const std::string& flag) {
    using R = Stored<IdentityOutcome>;
    const std::string key = nicknameKey(nick);
    return transaction<IdentityOutcome>([&](Statements& s) {
        {
            Query owner(s.nickOwner, key, member);
            if (owner.row()) return R::success(IdentityOutcome::nickTaken);
            if (owner.failed()) return R::failure(statusOf(owner.rc()));
        }
        StoreStatus st = run(s.updateIdentity, nick, key, flag, member);
        if (st != StoreStatus::ok) {
            // Another member holds exactly this nickname (one kept from before the keys).
            if (sqlite3_extended_errcode(s.db) == SQLITE_CONSTRAINT_UNIQUE)
                return R::success(IdentityOutcome::nickTaken);
            return R::failure(st);
        }
        return R::success(sqlite3_changes(s.db) ? IdentityOutcome::updated
                                                : IdentityOutcome::unknownMember);
    });
}

Stored<std::optional<Member>> SqliteStorage::member(int64_t id) {
    using R = Stored<std::optional<Member>>;
    // The lock is declared before the query, so the query is destroyed, and its statement reset,
    // while the mutex is still held. The other read methods keep the same order.
    std::lock_guard lock(readMutex_);
    Query q(read_->memberById, id);
    if (q.row()) return R::success(memberFrom(q));
    return q.failed() ? R::failure(statusOf(q.rc())) : R::success(std::nullopt);
}

Stored<std::optional<StationPlace>> SqliteStorage::arrive(int64_t member, int32_t station,
                                                          int32_t maxRound) {
    return transaction<std::optional<StationPlace>>(
        [&](Statements& s) { return arriveIn(s, member, station, maxRound); });
}

void SqliteStorage::arriveAsync(int64_t member, int32_t station, int32_t maxRound,
                                ArriveDone done) {
    submit<std::optional<StationPlace>>(
        [=, this](Statements& s) { return arriveIn(s, member, station, maxRound); },
        std::move(done));
}

Stored<std::optional<StationPlace>> SqliteStorage::arriveIn(Statements& s, int64_t member,
                                                            int32_t station, int32_t maxRound) {
    using R = Stored<std::optional<StationPlace>>;
    int64_t current = 0, highest = 0;
    {
        Query q(s.memberStation, member);
        if (!q.row()) return q.failed() ? R::failure(statusOf(q.rc())) : R::success({});
        current = q.integer(0);
        highest = q.integer(1);
    }
    StationPlace place;
    {
        Query q(s.arrivalOrdinal, station, member);
        if (q.row()) place.myRank = q.integer(0);
        if (q.failed()) return R::failure(statusOf(q.rc()));
    }
    if (place.myRank == 0) {
        if (StoreStatus st = run(s.ensureStation, station); st != StoreStatus::ok)
            return R::failure(st);
        Query q(s.countArrival, station);
        if (!q.row()) return R::failure(statusOf(q.rc()));
        place.myRank = q.integer(0);
        q.step();  // finishes the statement
        if (StoreStatus st = run(s.insertArrival, station, member, place.myRank);
            st != StoreStatus::ok)
            return R::failure(st);
    }
    if (current != station) {
        StoreStatus st = run(s.movePresent, 1, station);
        if (st == StoreStatus::ok && current != 0) st = run(s.movePresent, -1, current);
        if (st != StoreStatus::ok) return R::failure(st);
    }
    if (current != station || maxRound > highest) {
        if (StoreStatus st = run(s.setMemberStation, station, maxRound, member);
            st != StoreStatus::ok)
            return R::failure(st);
    }
    Query q(s.stationRow, station);
    if (!q.row()) return R::failure(statusOf(q.rc()));
    place.allUser = q.integer(0);
    place.readyUser = q.integer(1);
    return R::success(place);
}

Stored<StationPlace> SqliteStorage::stationCounts(int32_t station) {
    using R = Stored<StationPlace>;
    std::lock_guard lock(readMutex_);
    Query q(read_->stationRow, station);
    if (q.row()) return R::success({0, q.integer(0), q.integer(1)});
    return q.failed() ? R::failure(statusOf(q.rc())) : R::success({});
}

Stored<std::vector<StationRow>> SqliteStorage::stationTop(int32_t station, int limit) {
    using R = Stored<std::vector<StationRow>>;
    std::lock_guard lock(readMutex_);
    Query q(read_->stationTop, station, limit);
    std::vector<StationRow> rows;
    while (q.row()) rows.push_back({q.integer(0), q.integer(1), q.text(2), q.text(3)});
    return q.failed() ? R::failure(statusOf(q.rc())) : R::success(std::move(rows));
}

// The early return for the root is needed because the statement would find that node as ?1 and add
// it, giving the number of all scores instead of 0. Below it, with 3, 5 and 9 stored, score 5
// reads 3 from the root and subtracts 1 each for nodes 6 and 4, leaving 1.
Stored<int64_t> SqliteStorage::countAbove(Statements& s, int64_t score) {
    std::vector<int64_t> nodes = score_tree::prefixNodes(score);
    // The top score's prefix is the root itself: nothing is above it.
    if (nodes.front() == score_tree::kRoot) return Stored<int64_t>::success(0);
    Query q(s.countAbove, score_tree::kRoot);
    for (size_t i = 0; i < nodes.size(); ++i) q.bindAt(int(i) + 2, nodes[i]);  // the rest NULL
    if (!q.row()) return Stored<int64_t>::failure(statusOf(q.rc()));
    return Stored<int64_t>::success(q.integer(0));
}

// A failure part of the way leaves some nodes changed, so the caller has to pass it on; the
// savepoint then undoes them together with the rest of the call.
StoreStatus SqliteStorage::replaceScore(Statements& s, std::optional<int64_t> from, int64_t to) {
    for (auto [node, delta] : score_tree::replaceChanges(from, to)) {
        if (StoreStatus st = run(s.treeAdd, node, delta); st != StoreStatus::ok) return st;
    }
    return StoreStatus::ok;
}

Stored<std::optional<int64_t>> SqliteStorage::recordScore(int64_t member, int64_t score,
                                                          int32_t round, bool gameOver) {
    using R = Stored<std::optional<int64_t>>;
    return transaction<std::optional<int64_t>>([&](Statements& s) -> R {
        std::optional<int64_t> best;
        {
            Query q(s.memberScore, member);
            if (!q.row()) return q.failed() ? R::failure(statusOf(q.rc())) : R::success({});
            if (!q.isNull(0)) best = -q.integer(0);
        }
        if (!best || score > *best) {
            StoreStatus st = replaceScore(s, best, score);
            if (st == StoreStatus::ok) st = run(s.setMemberScore, -score, round, member);
            if (st != StoreStatus::ok) return R::failure(st);
            best = score;
        }
        Stored<int64_t> above = countAbove(s, score);
        if (!above.ok()) return R::failure(above.status);
        int64_t rank = rankOfRun(above.value, *best, score);
        if (int medal = gameOver ? medalForRank(rank) : 0) {
            // One medal per game over: the same report again (a reloaded page) earns none.
            if (StoreStatus st = run(s.gameOver, member, score, round); st != StoreStatus::ok)
                return R::failure(st);
            if (sqlite3_changes(s.db) == 0) return R::success(rank);
            if (StoreStatus st = run(s.addMedal, member, medal); st != StoreStatus::ok)
                return R::failure(st);
        }
        return R::success(rank);
    });
}

// Rank 0 stands for a member who is unknown or has no score; real ranks start at 1, as one more
// than the scores above.
Stored<int64_t> SqliteStorage::rankOfMember(Statements& s, int64_t member) {
    Query q(s.memberScore, member);
    if (!q.row())
        return q.failed() ? Stored<int64_t>::failure(statusOf(q.rc()))
                          : Stored<int64_t>::success(0);
    if (q.isNull(0)) return Stored<int64_t>::success(0);
    int64_t best = -q.integer(0);
    Stored<int64_t> above = countAbove(s, best);
    if (above.ok()) above.value += 1;
    return above;
}

Stored<int64_t> SqliteStorage::unlimitedRank(int64_t member) {
    std::lock_guard lock(readMutex_);
    return rankOfMember(*read_, member);
}

Stored<std::vector<ScoreRow>> SqliteStorage::ranked(Statements& s, std::vector<ScoreRow> rows) {
    return withRanks(std::move(rows), [&](int64_t score) { return countAbove(s, score); });
}

// Takes no lock: the caller must hold `readMutex_`. `unlimitedAround` calls it with the mutex
// already held, and a `std::mutex` cannot be locked again by the same thread.
Stored<std::vector<ScoreRow>> SqliteStorage::top(Statements& s, int limit) {
    std::vector<ScoreRow> rows;
    Query q(s.unlimitedTop, limit);
    while (q.row()) rows.push_back(scoreRowFrom(q));
    if (q.failed()) return Stored<std::vector<ScoreRow>>::failure(statusOf(q.rc()));
    return ranked(s, std::move(rows));
}

Stored<std::vector<ScoreRow>> SqliteStorage::unlimitedTop(int limit) {
    std::lock_guard lock(readMutex_);
    return top(*read_, limit);
}

// The pair of negated score and id gives each ranked member one place, even in a tie. With key
// -500 and member 7, `above` finds (-500, 3) and (-620, 9), while `below` starts with the member's
// own row. That row is why `below` gets `span + 1`; span 2 gives at most 5 rows.
Stored<std::vector<ScoreRow>> SqliteStorage::unlimitedAround(int64_t member, int span) {
    using R = Stored<std::vector<ScoreRow>>;
    std::lock_guard lock(readMutex_);
    Statements& s = *read_;
    std::optional<int64_t> key;
    {
        Query q(s.memberScore, member);
        if (q.row() && !q.isNull(0)) key = q.integer(0);
        if (q.failed()) return R::failure(statusOf(q.rc()));
    }
    if (!key) return top(s, 2 * span + 1);
    std::vector<ScoreRow> rows;
    {
        // These rows arrive nearest first, and inserting each at the front turns them into best
        // first, the order `withRanks` needs.
        Query q(s.above, *key, member, span);
        while (q.row()) rows.insert(rows.begin(), scoreRowFrom(q));
        if (q.failed()) return R::failure(statusOf(q.rc()));
    }
    Query q(s.below, *key, member, span + 1);
    while (q.row()) rows.push_back(scoreRowFrom(q));
    if (q.failed()) return R::failure(statusOf(q.rc()));
    return ranked(s, std::move(rows));
}

}  // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::string& path, std::string* error,
                                           int busyTimeoutMs, size_t maxQueuedWrites) {
    auto storage = std::make_unique<SqliteStorage>(path, maxQueuedWrites);
    if (!storage->open(busyTimeoutMs, error)) return nullptr;
    return storage;
}

}  // namespace tpserver
