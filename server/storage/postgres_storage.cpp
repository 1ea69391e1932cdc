// The shared back end: PostgreSQL through libpq, for several server processes on one database.
// Each server thread borrows a connection from a small pool; station reports go on a few
// connections of their own, driven by one thread. Every statement is prepared on each
// connection when it opens. Nothing waits for the database without a deadline: connecting, the
// wait for a pooled connection and every statement (sent asynchronously; on expiry it is
// cancelled and its connection dropped) end in `busy` when the deadline passes. The station report, the hot path, is one call of a server-side
// function; the rest are short transactions whose locks are always taken in the same order
// (member row first, then stations or ranking nodes in ascending order).
#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "member_number.h"
#include "nickname_key.h"
#include "ranking.h"
#include "score_tree.h"
#include "storage.h"

namespace tpserver {
namespace {

// The advisory lock comes first and lasts until the transaction ends, so processes starting
// together run these statements in turn. They can run at each start because existing objects are
// kept or replaced. rank_key holds the negated score: 500 is stored as -500, so an ascending index
// lists the best first and breaks ties by lower id. The index on nick_key is not unique; one owner
// per key is upheld by the lockNickKey statement instead.
const char* const kSchema = R"sql(
SELECT pg_advisory_xact_lock(7215011);
CREATE TABLE IF NOT EXISTS members (
  id BIGSERIAL PRIMARY KEY,
  nick TEXT UNIQUE,
  flag TEXT NOT NULL DEFAULT '',
  station INTEGER NOT NULL DEFAULT 0,
  max_round INTEGER NOT NULL DEFAULT 0,
  medal1 BIGINT NOT NULL DEFAULT 0, medal2 BIGINT NOT NULL DEFAULT 0,
  medal3 BIGINT NOT NULL DEFAULT 0, medal4 BIGINT NOT NULL DEFAULT 0,
  rank_key BIGINT,
  best_round INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS members_by_rank ON members (rank_key, id) WHERE rank_key IS NOT NULL;
CREATE TABLE IF NOT EXISTS stations (
  station INTEGER PRIMARY KEY,
  arrivals BIGINT NOT NULL DEFAULT 0,
  present BIGINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS arrivals (
  station INTEGER NOT NULL,
  member_id BIGINT NOT NULL,
  ordinal BIGINT NOT NULL,
  PRIMARY KEY (station, member_id),
  UNIQUE (station, ordinal));
CREATE TABLE IF NOT EXISTS score_tree (node BIGINT PRIMARY KEY, count BIGINT NOT NULL);
ALTER TABLE members ADD COLUMN IF NOT EXISTS nick_key TEXT;
CREATE INDEX IF NOT EXISTS members_by_nick_key ON members (nick_key);
CREATE TABLE IF NOT EXISTS game_overs (
  member_id BIGINT NOT NULL,
  score BIGINT NOT NULL,
  round INTEGER NOT NULL,
  PRIMARY KEY (member_id, score, round));
CREATE OR REPLACE FUNCTION tp_arrive(m BIGINT, s INTEGER, r INTEGER)
RETURNS TABLE (my_rank BIGINT, all_user BIGINT, ready_user BIGINT) LANGUAGE plpgsql AS $$
DECLARE
  cur INTEGER;
  highest INTEGER;
  ord BIGINT;
BEGIN
  -- A report's commit does not wait for the disk: a crash of the database or the machine may
  -- lose the last moment's reports (as the SQLite file's commits may), never the file's order.
  PERFORM set_config('synchronous_commit', 'off', true);
  SELECT mb.station, mb.max_round INTO cur, highest FROM members mb WHERE mb.id = m FOR UPDATE;
  IF NOT FOUND THEN RETURN; END IF;
  SELECT a.ordinal INTO ord FROM arrivals a WHERE a.station = s AND a.member_id = m;
  IF ord IS NULL OR cur <> s THEN
    INSERT INTO stations (station) VALUES (s) ON CONFLICT DO NOTHING;
    PERFORM 1 FROM stations st WHERE st.station IN (s, cur) ORDER BY st.station FOR UPDATE;
    IF ord IS NULL THEN
      UPDATE stations st SET arrivals = st.arrivals + 1 WHERE st.station = s
        RETURNING st.arrivals INTO ord;
      INSERT INTO arrivals (station, member_id, ordinal) VALUES (s, m, ord);
    END IF;
    IF cur <> s THEN
      UPDATE stations st SET present = st.present + 1 WHERE st.station = s;
      UPDATE stations st SET present = st.present - 1 WHERE st.station = cur;
    END IF;
  END IF;
  IF cur <> s OR r > highest THEN
    UPDATE members mb SET station = s, max_round = greatest(mb.max_round, r) WHERE mb.id = m;
  END IF;
  RETURN QUERY SELECT ord, st.arrivals, st.present FROM stations st WHERE st.station = s;
END $$;
)sql";

// memberFrom() reads these by position, so a change of order or number here must be made there
// too.
const char* const kMemberColumns =
    "id, coalesce(nick, ''), flag, max_round, medal1, medal2, medal3, medal4";
// scoreRowsFrom() reads these by position. Negating rank_key gives back the score itself.
const char* const kRowColumns = "id, coalesce(nick, ''), flag, -rank_key, best_round";

struct Prepared {
    const char* name;
    std::string sql;
};

// connect() prepares this whole list on a connection, and the callers then refer to statements by
// name, so a new statement has to be added here before exec() can run it. The tables and
// tp_arrive() must exist by then, since PostgreSQL resolves them while preparing. treeAdd sorts
// its nodes so that concurrent transactions lock them in one order. The statement named above
// excludes the given position with a strict comparison, while below includes it.
const std::vector<Prepared>& preparedStatements() {
    static const std::vector<Prepared> all = {
        {"begin", "BEGIN"},
        {"commit", "COMMIT"},
        {"rollback", "ROLLBACK"},
        {"ping", "SELECT count(*) FROM members WHERE id = 0"},
        {"join",
         "INSERT INTO members (id, nick, nick_key, flag) VALUES ($1, $2, $3, $4) "
         "ON CONFLICT DO NOTHING RETURNING id"},
        // Claims of one nickname key take turns, in every process.
        {"lockNickKey", "SELECT pg_advisory_xact_lock(7215012, hashtext($1))"},
        {"nickOwner", "SELECT id FROM members WHERE nick_key = $1 AND id <> $2 LIMIT 1"},
        {"lockMember", "SELECT rank_key FROM members WHERE id = $1 FOR UPDATE"},
        {"updateIdentity", "UPDATE members SET nick = $1, nick_key = $2, flag = $3 WHERE id = $4"},
        {"gameOver",
         "INSERT INTO game_overs (member_id, score, round) VALUES ($1, $2, $3) "
         "ON CONFLICT DO NOTHING RETURNING 1"},
        {"memberById", std::string("SELECT ") + kMemberColumns + " FROM members WHERE id = $1"},
        {"arrive", "SELECT my_rank, all_user, ready_user FROM tp_arrive($1, $2, $3)"},
        {"stationRow", "SELECT arrivals, present FROM stations WHERE station = $1"},
        {"stationTop",
         "SELECT a.ordinal, m.id, coalesce(m.nick, ''), m.flag FROM arrivals a "
         "JOIN members m ON m.id = a.member_id WHERE a.station = $1 "
         "ORDER BY a.ordinal LIMIT $2"},
        {"memberScore", "SELECT rank_key FROM members WHERE id = $1"},
        {"setMemberScore", "UPDATE members SET rank_key = $1, best_round = $2 WHERE id = $3"},
        {"addMedal",
         "UPDATE members SET medal1 = medal1 + ($2 = 1)::int, medal2 = medal2 + ($2 = 2)::int, "
         "medal3 = medal3 + ($2 = 3)::int, medal4 = medal4 + ($2 = 4)::int WHERE id = $1"},
        {"treeAdd",
         "INSERT INTO score_tree (node, count) "
         "SELECT n, d FROM unnest($1::bigint[], $2::bigint[]) AS c (n, d) ORDER BY n "
         "ON CONFLICT (node) DO UPDATE SET count = score_tree.count + excluded.count"},
        {"countAbove",
         "SELECT coalesce((SELECT count FROM score_tree WHERE node = $1), 0) - "
         "coalesce((SELECT sum(count) FROM score_tree WHERE node = ANY($2::bigint[])), 0)"},
        {"unlimitedTop", std::string("SELECT ") + kRowColumns +
                             " FROM members WHERE rank_key IS NOT NULL "
                             "ORDER BY rank_key, id LIMIT $1"},
        {"above", std::string("SELECT ") + kRowColumns +
                      " FROM members WHERE rank_key IS NOT NULL AND (rank_key, id) < ($1, $2) "
                      "ORDER BY rank_key DESC, id DESC LIMIT $3"},
        {"below", std::string("SELECT ") + kRowColumns +
                      " FROM members WHERE rank_key IS NOT NULL AND (rank_key, id) >= ($1, $2) "
                      "ORDER BY rank_key, id LIMIT $3"},
    };
    return all;
}

// A statement parameter in text form; nothing is SQL NULL.
using Param = std::optional<std::string>;
Param param(int64_t v) {
    return std::to_string(v);
}
Param param(const std::string& v) {
    return v;
}
const Param kNull;

// Writes a PostgreSQL array literal: 3 and -1 become {3,-1}, and an empty vector becomes {}, which
// is a valid empty array. Integers need no quoting.
std::string arrayText(const std::vector<int64_t>& values) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text + "}";
}

// Owns one libpq result and frees it once. A null result is allowed and stands for a statement
// that got no answer: ok() is then false and sqlState() empty. Read integer() and text() only
// after ok() and a check that the row exists.
class Result {
  public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&& o) noexcept {
        // The swap leaves the old result with the source object, whose destructor frees it.
        std::swap(r_, o.r_);
        return *this;
    }

    bool ok() const {
        if (!r_) return false;
        ExecStatusType s = PQresultStatus(r_);
        // Zero rows are still a success. An insert that hits ON CONFLICT DO NOTHING ends here with
        // ok() true and rows() 0, which join() and recordScore() depend on.
        return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK;
    }
    std::string sqlState() const {
        const char* state = r_ ? PQresultErrorField(r_, PG_DIAG_SQLSTATE) : nullptr;
        // Without a result there is no state, so a lost connection never looks like a deadlock to
        // retryable().
        return state ? state : "";
    }
    // A fault another attempt may not have: a deadlock or a serialisation failure.
    bool retryable() const { return sqlState() == "40001" || sqlState() == "40P01"; }
    int rows() const { return PQntuples(r_); }
    int64_t integer(int row, int column) const {
        // Results arrive in text form. SQL NULL reads as an empty string and would become 0, so
        // columns that may be NULL need isNull() first.
        return std::strtoll(PQgetvalue(r_, row, column), nullptr, 10);
    }
    bool isNull(int row, int column) const { return PQgetisnull(r_, row, column); }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(r_, row, column), size_t(PQgetlength(r_, row, column)));
    }

  private:
    PGresult* r_;
};

using Clock = std::chrono::steady_clock;

// Waits for the answer to what was sent on `c`, until `deadline`. The last result; nothing when
// the deadline passed (`timedOut` set) or the connection failed.
PGresult* awaitResult(PGconn* c, Clock::time_point deadline, bool& timedOut) {
    timedOut = false;
    // While libpq is busy, PQgetResult() would block without a limit, so the waiting is done in
    // poll(), which can be given the time left.
    while (PQisBusy(c)) {
        // The cast rounds down, so with 0.6 ms left the count is 0 and the wait ends as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            return nullptr;
        }
        pollfd ready{PQsocket(c), POLLIN, 0};
        // A signal may interrupt poll(); that is no failure, and the next turn works out the
        // remaining time again.
        if (::poll(&ready, 1, int(left.count())) < 0 && errno != EINTR) break;
        if (!PQconsumeInput(c)) break;
    }
    PGresult* last = nullptr;
    // libpq accepts no new command on the connection until PQgetResult() has returned null, so the
    // results are drained to the end. A string of several statements yields one result each; an
    // error ends the string, so the last result tells how it went.
    while (PGresult* r = PQgetResult(c)) {
        PQclear(last);
        last = r;
    }
    return last;
}

// Cancels what runs on `c` without waiting: a stalled server may never answer the cancel.
void cancelInBackground(PGconn* c) {
    static std::atomic<int> running{0};
    // The counter is shared by the whole process. Past the limit the cancel is skipped, and the
    // caller still drops its connection.
    if (running >= 8) return;  // the server is not answering cancels either
    // The cancel object carries its own copy of what it needs, so the caller may close the
    // connection right after this function returns. It must be taken before that close.
    PGcancel* cancel = PQgetCancel(c);
    if (!cancel) return;
    ++running;
    // The detached thread owns the cancel object and frees it, however long the request takes.
    std::thread([cancel] {
        char reason[256];
        PQcancel(cancel, reason, sizeof reason);
        PQfreeCancel(cancel);
        --running;
    }).detach();
}

// One pooled connection, borrowed for one storage call. A statement that outlives the deadline
// is cancelled and the connection dropped (`conn()` is then null). When the first statement of
// the call finds the connection dead (the server restarted since it was pooled), the statement
// is sent once more on a new connection: nothing of it reached the database.
class Session {
  public:
    Session(PGconn* c, std::chrono::milliseconds timeout, std::function<PGconn*()> reconnect)
        : c_(c), timeout_(timeout), reconnect_(std::move(reconnect)) {}

    Result exec(const char* name, const std::vector<Param>& params = {}) {
        // After a deadline has dropped the connection, later statements of the same call fail here
        // at once instead of waiting again.
        if (!c_) return Result(nullptr);
        // Just the first statement may be sent again. A later one could belong to a transaction
        // whose BEGIN was lost with the old connection, and would then run outside it.
        bool first = statements_++ == 0;
        Result r = send(name, params);
        if (!r.ok() && first && !timedOut_ && c_ && PQstatus(c_) == CONNECTION_BAD) {
            PQfinish(c_);
            // This may give null. The result then stays the failed one, and statusOf() reports
            // busy.
            c_ = reconnect_();
            if (c_) r = send(name, params);
        }
        return r;
    }
    // The status a failed result stands for: a lost, stalled or dropped connection is `busy`
    // (the database cannot be reached in time), anything else `failed`.
    StoreStatus statusOf(const Result&) const {
        // The verdict comes from the session's state, not from the result passed in: an error on a
        // healthy connection is failed, and a null, broken or timed-out one is busy.
        return c_ && PQstatus(c_) == CONNECTION_OK && !timedOut_ ? StoreStatus::failed
                                                                 : StoreStatus::busy;
    }
    // After the call this may differ from the connection the session was given, or be null, so the
    // pool must take back this one.
    PGconn* conn() const { return c_; }

  private:
    Result send(const char* name, const std::vector<Param>& params) {
        // These are pointers into params, with null standing for SQL NULL. They need to live until
        // the send call returns, by which time libpq has copied the text.
        std::vector<const char*> values;
        for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
        if (!PQsendQueryPrepared(c_, name, int(values.size()), values.data(), nullptr, nullptr,
                                 0))
            return Result(nullptr);
        // The deadline starts afresh with each statement, so a call of three statements may take
        // up to three timeouts.
        Result r(awaitResult(c_, Clock::now() + timeout_, timedOut_));
        if (timedOut_) {
            // Cancel first, then close: the cancel object is made from the open connection.
            cancelInBackground(c_);
            PQfinish(c_);
            c_ = nullptr;
        }
        return r;
    }

    PGconn* c_;
    std::chrono::milliseconds timeout_;
    std::function<PGconn*()> reconnect_;
    int statements_ = 0;
    bool timedOut_ = false;
};

// Station reports, the hot path, without a thread waiting per report: one thread of its own
// sends each report on one of a few connections and reads the answers as they come, polling
// their sockets. It keeps what a borrowed connection gives the other calls: the statement
// deadline (cancelled and the connection dropped on expiry), one retry on a new connection when
// a connection turns out dead, one more try after a deadlock, and a bounded queue (more reports
// waiting than `maxQueued` are busy at once). At a stop every waiting report is answered busy;
// the ones sent get their answers (or their deadline) before the connections close.
// A few connections keep the database's backends busy; more would add switches, not reports.
constexpr size_t kArriveConnections = 8;

class ArriveDriver {
  public:
    using Done = Storage::ArriveDone;
    ArriveDriver(std::function<PGconn*()> connect, std::chrono::milliseconds timeout,
                 size_t connections, size_t maxQueued)
        : connect_(std::move(connect)),
          timeout_(timeout),
          maxQueued_(maxQueued),
          wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          slots_(connections) {
        // Started in the constructor's body, when the members that loop() uses have been built.
        thread_ = std::thread([this] { loop(); });
    }
    ~ArriveDriver() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        // The loop ends once no statement is in flight and no connection is being made. Both it
        // and the connecting tasks write or read wake_, so the descriptor is closed after the
        // join.
        thread_.join();
        ::close(wake_);
    }

    // A refused report is answered on the calling thread before submit() returns; a queued one is
    // answered later on the driver thread. A callback that blocks there holds up the other
    // reports.
    void submit(int64_t member, int32_t station, int32_t round, Done done) {
        bool queued = false;
        {
            std::lock_guard lock(mutex_);
            // The flag and the length are tested under the same lock as the push, so no report
            // enters the queue after a stop has begun.
            if (!stopping_ && queue_.size() < maxQueued_) {
                queue_.push_back(
                    Job{member, station, round, std::move(done), Clock::now() + timeout_});
                queued = true;
            }
        }
        // done was moved from only when the job was queued, so it is still usable here. It runs
        // with the lock released.
        if (!queued) return done(R::failure(StoreStatus::busy));
        wake();
    }

  private:
    struct Job {
        int64_t member;
        int32_t station, round;
        Done done;
        Clock::time_point queuedUntil;  // busy when no connection took it by then
        // Two separate allowances, one for a dead connection and one for a deadlock. A report can
        // thus be sent three times at most: first, after a reconnect, and after a deadlock.
        bool reconnected = false, retried = false;
    };
    // One connection and what it is doing. A set job means a statement is in flight on conn; conn
    // without a job is free. With conn null, a valid connecting future means a new connection is
    // under way, otherwise the slot waits for retryConnectAt.
    struct Slot {
        PGconn* conn = nullptr;
        std::optional<Job> job;
        Clock::time_point deadline;  // of the statement in flight
        // The newest result read so far; the statement is over only when libpq returns null after
        // it.
        PGresult* last = nullptr;
        std::future<PGconn*> connecting;
        // Starts at the clock's epoch, so the first attempt need not wait.
        Clock::time_point retryConnectAt;
    };
    using R = Stored<std::optional<StationPlace>>;

    void wake() {
        uint64_t one = 1;
        // Wakes add up in the eventfd counter, and one read clears them together. A failed write
        // is ignored: the counter is full then, so the descriptor is readable anyway.
        [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }

    // Sends the slot's job; false (the connection dropped, the job put back or answered) when
    // the connection is dead.
    void send(Slot& s, std::vector<std::pair<Done, R>>& answers) {
        std::string values[] = {std::to_string(s.job->member), std::to_string(s.job->station),
                                std::to_string(s.job->round)};
        const char* params[] = {values[0].c_str(), values[1].c_str(), values[2].c_str()};
        // The time spent in the queue is not deducted. With a timeout of 2000 ms a report may wait
        // 2 s for a connection and then 2 s more for its answer.
        s.deadline = Clock::now() + timeout_;
        if (!PQsendQueryPrepared(s.conn, "arrive", 3, params, nullptr, nullptr, 0))
            lost(s, answers);
    }

    // The slot's connection is dead: the job goes once more, first in line, on a new one.
    void lost(Slot& s, std::vector<std::pair<Done, R>>& answers) {
        PQfinish(s.conn);
        s.conn = nullptr;
        // The job is taken out of the slot before anything else, which leaves the slot with
        // neither job nor connection, ready to reconnect.
        Job job = std::move(*s.job);
        s.job.reset();
        if (job.reconnected) {
            answers.emplace_back(std::move(job.done), R::failure(StoreStatus::busy));
            return;
        }
        job.reconnected = true;
        {
            std::lock_guard lock(mutex_);
            // The job keeps its queuedUntil, so if that has passed, the next turn of the loop
            // answers it busy. This push ignores maxQueued_, because the report was already
            // accepted. It takes mutex_, so lost() and its callers must not hold it.
            queue_.push_front(std::move(job));
        }
        wake();  // the loop opens a connection for it
    }

    void finish(Slot& s, std::vector<std::pair<Done, R>>& answers) {
        // Emptying last here lets a second try on the same slot begin without a leftover result.
        Result r(std::exchange(s.last, nullptr));
        if (!r.ok() && PQstatus(s.conn) == CONNECTION_BAD) return lost(s, answers);
        if (!r.ok() && r.retryable() && !s.job->retried) {
            // The report is a single statement and so its own transaction: PostgreSQL has already
            // undone it, and it can be sent again on the same connection without a rollback.
            s.job->retried = true;
            return send(s, answers);
        }
        // tp_arrive() returns no row for an unknown member. That is a success holding an empty
        // optional, distinct from a failed statement.
        R answer =
            !r.ok() ? R::failure(StoreStatus::failed)
            : r.rows() == 0
                ? R::success({})
                : R::success(StationPlace{r.integer(0, 0), r.integer(0, 1), r.integer(0, 2)});
        // Answers are collected rather than delivered here, so that callbacks run from answerAll()
        // when the slot's state is settled.
        answers.emplace_back(std::move(s.job->done), std::move(answer));
        s.job.reset();
    }

    // Reads what arrived on the slot's connection; answers the job when its last result came.
    void read(Slot& s, std::vector<std::pair<Done, R>>& answers) {
        if (!PQconsumeInput(s.conn)) {
            PQclear(std::exchange(s.last, nullptr));
            return lost(s, answers);
        }
        // As long as libpq is not busy, PQgetResult() returns without blocking. A partial answer
        // leaves the loop with the job still set, and the next readable event carries on from
        // there.
        while (!PQisBusy(s.conn)) {
            PGresult* r = PQgetResult(s.conn);
            if (!r) return finish(s, answers);
            PQclear(s.last);
            s.last = r;
        }
    }

    // One turn adopts finished connections, expires or hands out queued reports under the lock,
    // sends them with the lock released, then sleeps in poll() until an answer, a wake or the
    // nearest deadline. Only this thread touches the slots, which is why they need no lock.
    void loop() {
        std::vector<std::pair<Done, R>> answers;
        std::vector<pollfd> ready;
        std::vector<Slot*> taken;
        for (;;) {
            // next is the time to wake at the latest; the steps below can only bring it forward.
            Clock::time_point now = Clock::now(), next = now + std::chrono::seconds(1);
            bool finished = false;
            // Take connections made in the meantime; give free ones the next reports.
            for (Slot& s : slots_) {
                // A wait of zero asks whether the task has ended without blocking the loop.
                if (s.connecting.valid() &&
                    s.connecting.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                    // get() also makes the future invalid, which marks the slot as no longer
                    // connecting.
                    s.conn = s.connecting.get();
                    // The pause keeps an unreachable database from being tried again on each turn.
                    if (!s.conn) s.retryConnectAt = now + std::chrono::milliseconds(100);
                }
            }
            {
                std::lock_guard lock(mutex_);
                // submit() stamps reports under the lock with one fixed timeout, so they queue in
                // the order in which they expire and looking at the front is enough. At a stop the
                // whole queue is answered busy.
                while (!queue_.empty() && (stopping_ || queue_.front().queuedUntil <= now)) {
                    answers.emplace_back(std::move(queue_.front().done),
                                         R::failure(StoreStatus::busy));
                    queue_.pop_front();
                }
                for (Slot& s : slots_) {
                    // Slots are left alone when nothing waits, so connections are opened on
                    // demand. The first report finds no connection and makes all the slots start
                    // one, since it stays queued until one is ready.
                    if (queue_.empty() || s.job || s.connecting.valid()) continue;
                    if (s.conn) {
                        s.job = std::move(queue_.front());
                        queue_.pop_front();
                        // Sending is put off until the lock is released: a failed send goes
                        // through lost(), which locks mutex_ again and would deadlock here.
                        taken.push_back(&s);
                    } else if (s.retryConnectAt <= now) {
                        // Connecting and preparing can take seconds, so they run on a thread of
                        // their own while this loop keeps serving the other slots. The wake makes
                        // the loop come back for the result.
                        s.connecting = std::async(std::launch::async, [this] {
                            PGconn* c = connect_();
                            wake();
                            return c;
                        });
                    } else {
                        next = std::min(next, s.retryConnectAt);
                    }
                }
                // Even with no free connection the loop must wake in time to answer the oldest
                // report busy.
                if (!queue_.empty()) next = std::min(next, queue_.front().queuedUntil);
                bool connecting = std::any_of(slots_.begin(), slots_.end(),
                                              [](const Slot& s) { return s.connecting.valid(); });
                bool sending = std::any_of(slots_.begin(), slots_.end(),
                                           [](const Slot& s) { return s.job.has_value(); });
                // A connection still being made counts as work, because its task uses this object.
                // Leaving earlier would let it run on while the members are destroyed.
                finished = stopping_ && !sending && !connecting;
            }
            for (Slot* s : taken) send(*s, answers);
            taken.clear();
            // mutex_ is free at this point, so a callback may submit another report.
            answerAll(answers);
            // Checked after the answers went out, so the reports refused at the stop are answered
            // before the thread ends.
            if (finished) break;
            // Entry 0 is the wake descriptor. The slots with a job follow in slot order, and the
            // reading loop below counts through them in the same order.
            ready.assign(1, pollfd{wake_, POLLIN, 0});
            for (Slot& s : slots_) {
                if (!s.job) continue;
                next = std::min(next, s.deadline);
                ready.push_back(pollfd{PQsocket(s.conn), POLLIN, 0});
            }
            // Rounded up: with 0.4 ms left, a wait of 0 would make the loop spin until the
            // deadline, while 1 ms sleeps past it.
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
            ::poll(ready.data(), ready.size(), int(std::max<int64_t>(0, wait.count())));
            uint64_t count;
            // Clears the counter so that the next poll() can sleep. The descriptor does not block,
            // so reading it when no wake came does no harm.
            [[maybe_unused]] ssize_t n = ::read(wake_, &count, sizeof count);
            now = Clock::now();
            size_t i = 1;
            for (Slot& s : slots_) {
                if (!s.job) continue;
                // The index advances for a slot that had a job when the list was built. read()
                // changes its own slot alone, so the later entries still match.
                if (ready[i++].revents) read(s, answers);
                // Tested after reading, so an answer that arrives right at the deadline still
                // counts. A job that was just sent again has a new deadline and is not caught
                // here.
                if (s.job && s.deadline <= now) {
                    cancelInBackground(s.conn);
                    PQclear(std::exchange(s.last, nullptr));
                    // Leaves conn null. The late answer to the expired statement can then never be
                    // taken for that of the next report, which gets a new connection.
                    PQfinish(std::exchange(s.conn, nullptr));
                    answers.emplace_back(std::move(s.job->done), R::failure(StoreStatus::busy));
                    s.job.reset();
                }
            }
            answerAll(answers);
        }
        // Slots without a connection hold null, which PQfinish() ignores.
        for (Slot& s : slots_) PQfinish(s.conn);
    }

    static void answerAll(std::vector<std::pair<Done, R>>& answers) {
        for (auto& [done, answer] : answers) done(std::move(answer));
        answers.clear();
    }

    std::function<PGconn*()> connect_;
    std::chrono::milliseconds timeout_;
    size_t maxQueued_;
    int wake_;
    std::mutex mutex_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<Slot> slots_;  // the driver thread's alone
    std::thread thread_;
};

// Needs a result with at least one row, in the column order of kMemberColumns; the medals are
// columns 4 to 7.
Member memberFrom(const Result& r) {
    Member m;
    m.id = r.integer(0, 0);
    m.nick = r.text(0, 1);
    m.flag = r.text(0, 2);
    m.maxRound = int32_t(r.integer(0, 3));
    for (int i = 0; i < 4; ++i) m.medals[i] = r.integer(0, 4 + i);
    return m;
}

// The first field starts at 0; the rows pass through ranked() before they leave the class.
std::vector<ScoreRow> scoreRowsFrom(const Result& r) {
    std::vector<ScoreRow> rows;
    for (int i = 0; i < r.rows(); ++i)
        rows.push_back({0, r.integer(i, 0), r.text(i, 1), r.text(i, 2), r.integer(i, 3),
                        int32_t(r.integer(i, 4))});
    return rows;
}

// Holds a pool for the calls that borrow a connection and a separate driver for asynchronous
// reports. mutex_ guards idle_ and open_ only; statements run without it, so a slow one does not
// keep other threads from borrowing.
class PostgresStorage final : public Storage {
  public:
    PostgresStorage(std::string conninfo, int timeoutMs, size_t maxQueuedArrivals)
        : conninfo_(std::move(conninfo)),
          timeout_(timeoutMs),
          maxQueuedArrivals_(maxQueuedArrivals) {}
    ~PostgresStorage() override {
        // The driver's connect function calls back into this object, so it has to end while the
        // other members are alive.
        arriver_.reset();  // answers the reports still waiting
        for (PGconn* c : idle_) PQfinish(c);
    }

    bool open(std::string* error);

    Stored<int64_t> join(const std::string& nick, const std::string& flag) override;
    Stored<IdentityOutcome> setIdentity(int64_t member, const std::string& nick,
                                        const std::string& flag) override;
    Stored<std::optional<Member>> member(int64_t id) override;
    Stored<std::optional<StationPlace>> arrive(int64_t member, int32_t station,
                                               int32_t maxRound) override;
    bool arrivesAsync() const override { return true; }
    void arriveAsync(int64_t member, int32_t station, int32_t maxRound, ArriveDone done) override {
        arriver_->submit(member, station, maxRound, std::move(done));
    }
    Stored<StationPlace> stationCounts(int32_t station) override;
    Stored<std::vector<StationRow>> stationTop(int32_t station, int limit) override;
    Stored<std::optional<int64_t>> recordScore(int64_t member, int64_t score, int32_t round,
                                               bool gameOver) override;
    Stored<int64_t> unlimitedRank(int64_t member) override;
    Stored<std::vector<ScoreRow>> unlimitedTop(int limit) override;
    Stored<std::vector<ScoreRow>> unlimitedAround(int64_t member, int span) override;
    StoreStatus ping() override;

  private:
    // A connection with every statement prepared; nothing, with the reason, when none can be
    // made in time.
    PGconn* connect(std::string* error, bool prepare = true);
    // Runs `sql` (no parameters) on `c` within `timeout`; the reason when it fails.
    bool execute(PGconn* c, const std::string& sql, std::chrono::milliseconds timeout,
                 std::string* error);
    bool storeNickKeys(PGconn* c, std::string* error);
    // Runs `body` on a borrowed connection; nothing when no connection can be made.
    template <class T, class Body>
    Stored<T> withSession(Body&& body);
    // Runs `body` in a transaction, once more after a deadlock or serialisation failure.
    template <class T, class Body>
    Stored<T> transaction(Body&& body);
    Stored<int64_t> countAbove(Session& s, int64_t score);
    Stored<std::vector<ScoreRow>> ranked(Session& s, std::vector<ScoreRow> rows);
    Stored<std::vector<ScoreRow>> top(Session& s, int limit);

    std::string conninfo_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<PGconn*> idle_;
    // Counts idle, borrowed and just-being-made connections together, up to maxOpen_. The driver's
    // connections are not part of it.
    size_t open_ = 0;
    // hardware_concurrency() may return 0 when unknown, and the lower bound then gives 4. With 8
    // hardware threads the limit is 16.
    size_t maxOpen_ = std::max(4u, std::thread::hardware_concurrency() * 2);
    size_t maxQueuedArrivals_;
    // Null until open() succeeds, so arriveAsync() must not be called before that.
    std::unique_ptr<ArriveDriver> arriver_;
};

PGconn* PostgresStorage::connect(std::string* error, bool prepare) {
    // libpq counts the connect timeout in whole seconds, 2 at least; the connection string may
    // give its own.
    std::string seconds = std::to_string(std::max<int64_t>(2, (timeout_.count() + 999) / 1000));
    // The order matters. libpq expands the connection string where dbname stands, and later
    // settings win, so a connect_timeout inside the string replaces this one.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {seconds.c_str(), conninfo_.c_str(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 1);
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before the close. A failed
        // connection object has to be closed as well.
        if (error) *error = PQerrorMessage(c);
        PQfinish(c);
        return nullptr;
    }
    // The server's notices ("... already exists, skipping") are not the operator's business.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    // With prepare false, nothing is prepared: open() uses that for its first connection, when the
    // tables may not exist yet.
    for (const Prepared& p : prepare ? preparedStatements() : std::vector<Prepared>()) {
        bool timedOut = false;
        Result r(PQsendPrepare(c, p.name, p.sql.c_str(), 0, nullptr)
                     ? awaitResult(c, Clock::now() + timeout_, timedOut)
                     : nullptr);
        if (!r.ok()) {
            // Callers that have no use for the reason, the pool and the driver, pass null.
            if (error) *error = timedOut ? "the database did not answer in time" : PQerrorMessage(c);
            PQfinish(c);
            return nullptr;
        }
    }
    return c;
}

bool PostgresStorage::execute(PGconn* c, const std::string& sql,
                              std::chrono::milliseconds timeout, std::string* error) {
    bool timedOut = false;
    // PQsendQuery() accepts several statements in one string, which the schema needs; the calls
    // that take parameters allow just one.
    Result r(PQsendQuery(c, sql.c_str()) ? awaitResult(c, Clock::now() + timeout, timedOut)
                                         : nullptr);
    if (!r.ok()) *error = timedOut ? "the database did not answer in time" : PQerrorMessage(c);
    return r.ok();
}

bool PostgresStorage::storeNickKeys(PGconn* c, std::string* error) {
    // Runs inside the transaction that open() began. The keys are computed here because the
    // folding is done by nicknameKey(), not by SQL.
    Result named(PQexec(c, "SELECT id, nick FROM members WHERE nick IS NOT NULL AND "
                           "nick_key IS NULL"));
    if (!named.ok()) {
        *error = PQerrorMessage(c);
        return false;
    }
    for (int i = 0; i < named.rows(); ++i) {
        // A nickname that cannot be folded gets an empty key, not NULL, so it is not picked up
        // again at the next start.
        std::string key = nicknameKey(named.text(i, 1)), id = std::to_string(named.integer(i, 0));
        const char* values[] = {key.c_str(), id.c_str()};
        Result set(PQexecParams(c, "UPDATE members SET nick_key = $1 WHERE id = $2", 2, nullptr,
                                values, nullptr, nullptr, 0));
        if (!set.ok()) {
            *error = PQerrorMessage(c);
            return false;
        }
    }
    return true;
}

bool PostgresStorage::open(std::string* error) {
    PGconn* first = connect(error, false);
    if (!first) return false;
    // The schema goes in as one transaction, serialised between processes that start together;
    // the nicknames stored before keys existed get theirs.
    std::string failure;
    // The first step that fails skips the rest, COMMIT included. Closing the connection then makes
    // the server roll everything back, so a half-made schema never stays.
    bool created =
        execute(first, std::string("BEGIN;") + kSchema, std::chrono::seconds(30), &failure) &&
        storeNickKeys(first, &failure) &&
        execute(first, "COMMIT", std::chrono::seconds(30), &failure);
    PQfinish(first);
    if (!created) {
        *error = failure;
        return false;
    }
    // A second connection, now with the statements prepared against the finished schema. A mistake
    // in one of them therefore shows at start and not at the first request.
    first = connect(error);
    if (!first) return false;
    // No lock is needed: the driver does not exist yet and open() has not handed the storage to
    // other threads.
    idle_.push_back(first);
    open_ = 1;
    arriver_ = std::make_unique<ArriveDriver>([this] { return connect(nullptr); }, timeout_,
                                              kArriveConnections, maxQueuedArrivals_);
    return true;
}

template <class T, class Body>
Stored<T> PostgresStorage::withSession(Body&& body) {
    PGconn* c = nullptr;
    {
        std::unique_lock lock(mutex_);
        // A thread may go on when a connection is idle or the pool has room for one more. The
        // predicate is tested again after each wake, since another thread may have been quicker.
        if (!available_.wait_for(lock, timeout_, [&] { return !idle_.empty() || open_ < maxOpen_; }))
            return Stored<T>::failure(StoreStatus::busy);
        if (!idle_.empty()) {
            c = idle_.back();
            idle_.pop_back();
        } else {
            // The place is reserved before connecting, which happens outside the lock. Without
            // that, several threads could connect at once and exceed maxOpen_.
            ++open_;
        }
    }
    // A null c means a new place in the pool. The status reflects just what libpq has noticed so
    // far; a connection that died unnoticed is replaced in Session::exec().
    if (!c || PQstatus(c) != CONNECTION_OK) {
        if (c) PQfinish(c);
        c = connect(nullptr);
    }
    if (!c) {
        std::lock_guard lock(mutex_);
        // Gives the reserved place back and wakes a waiting thread, which may now try for itself.
        --open_;
        available_.notify_one();
        return Stored<T>::failure(StoreStatus::busy);
    }
    Session session(c, timeout_, [this] { return connect(nullptr); });
    Stored<T> result = body(session);
    std::lock_guard lock(mutex_);
    // The session may have replaced or dropped the connection, so c must not be used from here on.
    if (PGconn* kept = session.conn()) {
        idle_.push_back(kept);
    } else {
        --open_;  // dropped after a timeout, or lost for good
    }
    available_.notify_one();
    return result;
}

template <class T, class Body>
Stored<T> PostgresStorage::transaction(Body&& body) {
    // The connection is held through both attempts. The body may run twice, so it must not carry
    // results over from the first run.
    return withSession<T>([&](Session& s) {
        Stored<T> result;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // In the first attempt this is the session's first statement, so a dead pooled
            // connection is replaced here, before the body has done anything.
            Result begin = s.exec("begin");
            if (!begin.ok()) return Stored<T>::failure(s.statusOf(begin));
            bool retry = false;
            result = body(s, retry);
            // A body that returns success is committed, even when its outcome is a refusal such as
            // an unknown member.
            if (result.ok()) {
                Result commit = s.exec("commit");
                if (commit.ok()) return result;
                result = Stored<T>::failure(s.statusOf(commit));
                // Serialisation failures can also show up at COMMIT, so its result decides about a
                // second attempt too.
                retry = commit.retryable();
            }
            // After an error PostgreSQL refuses further statements until a rollback, and an open
            // transaction must not return to the pool. If the connection is gone this does
            // nothing, and the server ends the transaction itself.
            s.exec("rollback");
            if (!retry) break;
        }
        return result;
    });
}

// Inside a transaction body: returns the failure of a result that did not succeed, marking
// whether the transaction may be tried again.
#define TP_CHECK(result, retry, T)                     \
    if (!(result).ok()) {                              \
        (retry) = (result).retryable();                \
        return Stored<T>::failure(s.statusOf(result)); \
    }

Stored<int64_t> PostgresStorage::join(const std::string& nick, const std::string& flag) {
    const std::string key = nicknameKey(nick);
    return transaction<int64_t>([&](Session& s, bool& retry) {
        bool nickFree = false;
        if (!key.empty()) {
            // The lock lasts until the transaction ends. Two members claiming one name therefore
            // cannot both find it free between the lookup and the insert.
            Result lock = s.exec("lockNickKey", {param(key)});
            TP_CHECK(lock, retry, int64_t);
            // Member numbers are drawn from 2 upwards, so excluding 0 excludes nobody.
            Result owner = s.exec("nickOwner", {param(key), param(int64_t(0))});
            TP_CHECK(owner, retry, int64_t);
            nickFree = owner.rows() == 0;
        }
        // No nickname, or one another member has: the member joins without one. A number that
        // is already someone's finds no row; another is drawn.
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Nickname and key are stored together or both left NULL. NULLs do not collide in a
            // unique column, so many members may have no name.
            Result r = s.exec("join", {param(randomMemberNumber()), nickFree ? param(nick) : kNull,
                                       nickFree ? param(key) : kNull, param(flag)});
            TP_CHECK(r, retry, int64_t);
            if (r.rows()) return Stored<int64_t>::success(r.integer(0, 0));
        }
        // Reached when eight inserts in a row found no free place. retry stays false, so the
        // transaction is not run again.
        return Stored<int64_t>::failure(StoreStatus::failed);
    });
}

Stored<IdentityOutcome> PostgresStorage::setIdentity(int64_t member, const std::string& nick,
                                                     const std::string& flag) {
    using R = Stored<IdentityOutcome>;
    const std::string key = nicknameKey(nick);
    return transaction<IdentityOutcome>([&](Session& s, bool& retry) {
        // The row lock comes before the nickname lock, and it also shows whether the member
        // exists.
        Result lock = s.exec("lockMember", {param(member)});
        TP_CHECK(lock, retry, IdentityOutcome);
        if (lock.rows() == 0) return R::success(IdentityOutcome::unknownMember);
        Result keyLock = s.exec("lockNickKey", {param(key)});
        TP_CHECK(keyLock, retry, IdentityOutcome);
        // The member's own row is left out, so changing "alice" to "ALICE", which has the same
        // key, is not refused as taken.
        Result owner = s.exec("nickOwner", {param(key), param(member)});
        TP_CHECK(owner, retry, IdentityOutcome);
        if (owner.rows()) return R::success(IdentityOutcome::nickTaken);
        // A unique violation aborts the transaction. The COMMIT that follows the nickTaken outcome
        // then acts as a rollback, so nothing is stored and the caller still gets that answer.
        Result update =
            s.exec("updateIdentity", {param(nick), param(key), param(flag), param(member)});
        // Another member holds exactly this nickname (one kept from before the keys).
        if (update.sqlState() == "23505") return R::success(IdentityOutcome::nickTaken);
        TP_CHECK(update, retry, IdentityOutcome);
        return R::success(IdentityOutcome::updated);
    });
}

Stored<std::optional<Member>> PostgresStorage::member(int64_t id) {
    using R = Stored<std::optional<Member>>;
    return withSession<std::optional<Member>>([&](Session& s) {
        Result r = s.exec("memberById", {param(id)});
        if (!r.ok()) return R::failure(s.statusOf(r));
        // An unknown id is a success without a value; failures are kept for the database.
        return r.rows() ? R::success(memberFrom(r)) : R::success(std::nullopt);
    });
}

Stored<std::optional<StationPlace>> PostgresStorage::arrive(int64_t member, int32_t station,
                                                            int32_t maxRound) {
    using R = Stored<std::optional<StationPlace>>;
    // One statement, so its own transaction: one round trip instead of three.
    return withSession<std::optional<StationPlace>>([&](Session& s) -> R {
        // A first visit takes the next ordinal: with 10 arrivals at station 6, a member coming
        // from station 5 gets 11, and one presence moves from 5 to 6. Coming back to 5 later keeps
        // the ordinal earned there and moves the presence back. Repeating the same report changes
        // no count.
        Result r = s.exec("arrive", {param(member), param(station), param(maxRound)});
        if (!r.ok() && r.retryable())
            r = s.exec("arrive", {param(member), param(station), param(maxRound)});
        if (!r.ok()) return R::failure(s.statusOf(r));
        if (r.rows() == 0) return R::success({});
        return R::success(StationPlace{r.integer(0, 0), r.integer(0, 1), r.integer(0, 2)});
    });
}

Stored<StationPlace> PostgresStorage::stationCounts(int32_t station) {
    using R = Stored<StationPlace>;
    return withSession<StationPlace>([&](Session& s) {
        Result r = s.exec("stationRow", {param(station)});
        if (!r.ok()) return R::failure(s.statusOf(r));
        // No member is involved, so the place is 0. A station without a row gives the default
        // value and not an error.
        return R::success(r.rows() ? StationPlace{0, r.integer(0, 0), r.integer(0, 1)}
                                   : StationPlace{});
    });
}

Stored<std::vector<StationRow>> PostgresStorage::stationTop(int32_t station, int limit) {
    using R = Stored<std::vector<StationRow>>;
    return withSession<std::vector<StationRow>>([&](Session& s) {
        // Ordinals are handed out in order of first arrival, so this lists the earliest visitors,
        // wherever they are now.
        Result r = s.exec("stationTop", {param(station), param(limit)});
        if (!r.ok()) return R::failure(s.statusOf(r));
        std::vector<StationRow> rows;
        for (int i = 0; i < r.rows(); ++i)
            rows.push_back({r.integer(i, 0), r.integer(i, 1), r.text(i, 2), r.text(i, 3)});
        return R::success(std::move(rows));
    });
}

Stored<int64_t> PostgresStorage::countAbove(Session& s, int64_t score) {
    // Takes the root's count minus the counts of the nodes for this score. Nodes without a row
    // count as 0, and the statement yields one row even for an empty tree. It runs on the caller's
    // session and so inside its transaction, if there is one.
    Result r =
        s.exec("countAbove", {param(score_tree::kRoot), arrayText(score_tree::prefixNodes(score))});
    if (!r.ok()) return Stored<int64_t>::failure(s.statusOf(r));
    return Stored<int64_t>::success(r.integer(0, 0));
}

Stored<std::optional<int64_t>> PostgresStorage::recordScore(int64_t member, int64_t score,
                                                            int32_t round, bool gameOver) {
    using T = std::optional<int64_t>;
    using R = Stored<T>;
    return transaction<T>([&](Session& s, bool& retry) -> R {
        // Holding the member's row makes that member's reports take turns, so the best score read
        // here cannot change before the update.
        Result lock = s.exec("lockMember", {param(member)});
        TP_CHECK(lock, retry, T);
        if (lock.rows() == 0) return R::success({});
        std::optional<int64_t> best;
        // rank_key is NULL until a first score is stored, and best then stays empty.
        if (!lock.isNull(0, 0)) best = -lock.integer(0, 0);
        // An equal or lower score leaves the tree and the member's row as they are. With a best of
        // 500, a run of 700 moves the tree's counts from 500 to 700 and stores -700.
        if (!best || score > *best) {
            std::vector<int64_t> nodes, deltas;
            for (auto [node, delta] : score_tree::replaceChanges(best, score)) {
                nodes.push_back(node);
                deltas.push_back(delta);
            }
            // The tree and the member's row change in one transaction; if one were stored without
            // the other, ranks would no longer agree with the listed scores.
            Result tree = s.exec("treeAdd", {arrayText(nodes), arrayText(deltas)});
            TP_CHECK(tree, retry, T);
            Result set = s.exec("setMemberScore", {param(-score), param(round), param(member)});
            TP_CHECK(set, retry, T);
            best = score;
        }
        // Counts for this run's score, not for the best. With a best of 900 and a run of 700, the
        // member's own 900 is among those above, which is why rankOfRun() is given both scores.
        Stored<int64_t> above = countAbove(s, score);
        if (!above.ok()) return R::failure(above.status);
        int64_t rank = rankOfRun(above.value, *best, score);
        if (int medal = gameOver ? medalForRank(rank) : 0) {
            // One medal per game over: the same report again (a reloaded page) earns none.
            Result first = s.exec("gameOver", {param(member), param(score), param(round)});
            TP_CHECK(first, retry, T);
            if (first.rows() == 0) return R::success(rank);
            Result add = s.exec("addMedal", {param(member), param(medal)});
            TP_CHECK(add, retry, T);
        }
        return R::success(rank);
    });
}

Stored<int64_t> PostgresStorage::unlimitedRank(int64_t member) {
    return withSession<int64_t>([&](Session& s) {
        Result r = s.exec("memberScore", {param(member)});
        if (!r.ok()) return Stored<int64_t>::failure(s.statusOf(r));
        // Rank 0 stands for an unknown member or one without a score; real ranks start at 1.
        if (r.rows() == 0 || r.isNull(0, 0)) return Stored<int64_t>::success(0);
        Stored<int64_t> above = countAbove(s, -r.integer(0, 0));
        // With 4 scores above, the rank is 5. Equal scores have the same count and so share a
        // rank.
        if (above.ok()) above.value += 1;
        return above;
    });
}

Stored<std::vector<ScoreRow>> PostgresStorage::ranked(Session& s, std::vector<ScoreRow> rows) {
    // The counts use the session already borrowed. Borrowing a second connection while holding one
    // could leave threads waiting for each other when the pool is used up.
    return withRanks(std::move(rows), [&](int64_t score) { return countAbove(s, score); });
}

Stored<std::vector<ScoreRow>> PostgresStorage::top(Session& s, int limit) {
    // Takes the session as a parameter so that unlimitedAround() can fall back on it without a
    // second borrow.
    Result r = s.exec("unlimitedTop", {param(limit)});
    if (!r.ok()) return Stored<std::vector<ScoreRow>>::failure(s.statusOf(r));
    return ranked(s, scoreRowsFrom(r));
}

Stored<std::vector<ScoreRow>> PostgresStorage::unlimitedTop(int limit) {
    return withSession<std::vector<ScoreRow>>([&](Session& s) { return top(s, limit); });
}

Stored<std::vector<ScoreRow>> PostgresStorage::unlimitedAround(int64_t member, int span) {
    using R = Stored<std::vector<ScoreRow>>;
    return withSession<std::vector<ScoreRow>>([&](Session& s) -> R {
        Result key = s.exec("memberScore", {param(member)});
        if (!key.ok()) return R::failure(s.statusOf(key));
        // A member without a score has no surroundings, so the top of the list is given in the
        // same size: a span of 5 makes 11 rows.
        if (key.rows() == 0 || key.isNull(0, 0)) return top(s, 2 * span + 1);
        // The stored, negated key is passed on unchanged, since both queries compare against
        // rank_key itself.
        Param k = key.text(0, 0);
        Result above = s.exec("above", {k, param(member), param(span)});
        // One row more than the span, because this half begins with the member. If the query
        // before it timed out, this one returns at once without a connection.
        Result below = s.exec("below", {k, param(member), param(span + 1)});
        if (!above.ok()) return R::failure(s.statusOf(above));
        if (!below.ok()) return R::failure(s.statusOf(below));
        std::vector<ScoreRow> rows = scoreRowsFrom(above), after = scoreRowsFrom(below);
        // The rows above come nearest first. For a span of 2 and a member at 700, they arrive as
        // 800, 900 and are turned to 900, 800; then 700, 600, 500 are appended.
        std::reverse(rows.begin(), rows.end());
        rows.insert(rows.end(), after.begin(), after.end());
        return ranked(s, std::move(rows));
    });
}

StoreStatus PostgresStorage::ping() {
    // The value is a dummy and only the status is used. A pool with no connection free in time
    // also reports busy.
    return withSession<int>([&](Session& s) {
               // No member has id 0, so this touches the table through its primary key without
               // reading a row.
               Result r = s.exec("ping");
               return r.ok() ? Stored<int>::success(0) : Stored<int>::failure(s.statusOf(r));
           })
        .status;
}

}  // namespace

std::unique_ptr<Storage> openPostgresStorage(const std::string& conninfo, std::string* error,
                                             int timeoutMs, size_t maxQueuedArrivals) {
    auto storage = std::make_unique<PostgresStorage>(conninfo, timeoutMs, maxQueuedArrivals);
    // On failure the half-opened storage is destroyed here; its destructor copes with having no
    // driver and an empty pool.
    if (!storage->open(error)) return nullptr;
    return storage;
}

}  // namespace tpserver
