#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tpserver {

// How a storage call ended. `busy` means the database could not be reached in time (another
// writer, a lost connection); `failed` any other fault. Neither is the caller's doing.
enum class StoreStatus { ok, busy, failed };

template <class T>
struct Stored {
    StoreStatus status = StoreStatus::failed;
    T value{};
    bool ok() const { return status == StoreStatus::ok; }
    static Stored success(T v) { return {StoreStatus::ok, std::move(v)}; }
    static Stored failure(StoreStatus s) { return {s, T{}}; }
};

struct Member {
    int64_t id = 0;
    std::string nick;  // empty until one is set
    std::string flag;
    int32_t maxRound = 0;
    int64_t medals[4] = {0, 0, 0, 0};  // gold, silver, bronze, top ten
};

enum class IdentityOutcome { updated, nickTaken, unknownMember };

// A member's place at a station: its first arrival among all first arrivals there, how many
// members ever arrived there, how many are there now.
struct StationPlace {
    int64_t myRank = 0, allUser = 0, readyUser = 0;
};

struct StationRow {
    int64_t rank = 0;  // order of first arrival
    int64_t memberId = 0;
    std::string nick, flag;
};

// One member of the unlimited ranking: its best run's score and the round that run reached.
// Equal scores share a rank (one more than the number of better scores).
struct ScoreRow {
    int64_t rank = 0;
    int64_t memberId = 0;
    std::string nick, flag;
    int64_t score = 0;
    int32_t round = 0;
};

// Everything the score server keeps, behind one interface with a back end per database. Every
// call is safe from any thread and is one transaction; nothing is built from request text (all
// values are bound parameters of prepared statements).
class Storage {
  public:
    virtual ~Storage() = default;

    // A new member with the given flag and, when not empty and free, nickname. Its number.
    virtual Stored<int64_t> join(const std::string& nick, const std::string& flag) = 0;
    // Sets the member's nickname and flag unless the nickname is another member's.
    virtual Stored<IdentityOutcome> setIdentity(int64_t member, const std::string& nick,
                                                const std::string& flag) = 0;
    virtual Stored<std::optional<Member>> member(int64_t id) = 0;

    // Records the member's first arrival at `station` (kept for good) and that it is there now,
    // and raises its highest round to `maxRound`. Nothing when the member is unknown.
    virtual Stored<std::optional<StationPlace>> arrive(int64_t member, int32_t station,
                                                       int32_t maxRound) = 0;
    using ArriveDone = std::function<void(Stored<std::optional<StationPlace>>)>;
    // Whether `arriveAsync` leaves the wait to the back end and returns at once.
    virtual bool arrivesAsync() const { return false; }
    // `arrive`, with the result handed to `done` (which must not block): on a thread of the back
    // end's own once stored when it arrives asynchronously, else before this returns.
    virtual void arriveAsync(int64_t member, int32_t station, int32_t maxRound, ArriveDone done) {
        done(arrive(member, station, maxRound));
    }
    virtual Stored<StationPlace> stationCounts(int32_t station) = 0;
    virtual Stored<std::vector<StationRow>> stationTop(int32_t station, int limit) = 0;

    // Keeps `score` as the member's best when it beats the best so far; the rank a score this
    // high has among the other members' bests. With `gameOver` that rank also earns a medal
    // (1 to 3 gold, silver, bronze; 4 to 10 top ten). Nothing when the member is unknown.
    virtual Stored<std::optional<int64_t>> recordScore(int64_t member, int64_t score, int32_t round,
                                                       bool gameOver) = 0;
    // The member's rank in the unlimited ranking; 0 without a score.
    virtual Stored<int64_t> unlimitedRank(int64_t member) = 0;
    virtual Stored<std::vector<ScoreRow>> unlimitedTop(int limit) = 0;
    // Up to `span` rows above and below the member, and the member's own row; the top when the
    // member has no score.
    virtual Stored<std::vector<ScoreRow>> unlimitedAround(int64_t member, int span) = 0;

    // Whether the database answers a read of the members now.
    virtual StoreStatus ping() = 0;
};

// `busyTimeoutMs`: how long a call waits for another process's write lock before it is `busy`;
// `maxQueuedWrites`: how many writes may wait for the writer before more are `busy` at once.
std::unique_ptr<Storage> openSqliteStorage(const std::string& path, std::string* error,
                                           int busyTimeoutMs = 2000,
                                           size_t maxQueuedWrites = 10000);
// `timeoutMs`: how long a call waits to connect, for a pooled connection or for a statement's
// answer before it is `busy` (a statement that takes longer is cancelled); `maxQueuedArrivals`:
// how many station reports may wait for a connection before more are `busy` at once.
std::unique_ptr<Storage> openPostgresStorage(const std::string& conninfo, std::string* error,
                                             int timeoutMs = 2000,
                                             size_t maxQueuedArrivals = 10000);

}  // namespace tpserver
