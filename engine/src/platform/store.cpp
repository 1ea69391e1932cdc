/*
 * Keeps typed values by key, with new values held in memory until a flush writes them to an SQLite
 * file. Setters put values into pending_; getters look there first and then in the database, which
 * is opened on first need. A flush writes all pending values in one transaction and empties
 * pending_ only once that has committed. The public calls take mutex_, while lookup, database,
 * noteSaveProblem and the methods ending in Locked rely on their caller holding it.
 */
#include "engine/store.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "engine/log.h"
#include "store_file.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// Merges several lambdas into one object with all their call operators, so std::visit runs the one
// that fits the type held.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int saturatedInt(int64_t value) {
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return int(value);
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
    static KeyValueStore store;
    return store;
}

fs::path KeyValueStore::defaultPath() {
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME is not absolute either, so it too falls back to HOME, and an unset or
    // empty HOME falls back to the working directory.
    fs::path base;
    if (dataHome && fs::path(dataHome).is_absolute()) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / "tumbleport" / kFileName;
}

KeyValueStore::KeyValueStore() : path_(defaultPath()) {
    // The log must outlive the store, whose destructor may report a failed last flush; a static
    // constructed first is destroyed last.
    log::lines();
}

KeyValueStore::~KeyValueStore() {
    close();
}

void KeyValueStore::setPath(fs::path path) {
    std::lock_guard lock(mutex_);
    closeLocked();
    path_ = std::move(path);
}

fs::path KeyValueStore::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

// Opens the file on the first call that needs it. opened_ records the attempt, not its success:
// after a failure db_ is null and later calls return null at once, without trying or logging again
// until closeLocked resets the flag.
sqlite3* KeyValueStore::database() {
    if (!opened_) {
        openProblem_.clear();
        db_ = store_file::open(path_, openProblem_);
        opened_ = true;
    }
    return db_;
}

void KeyValueStore::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void KeyValueStore::closeLocked() {
    if (!opened_) return;
    flushLocked();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    opened_ = false;
    pending_.clear();
}

std::optional<KeyValueStore::Value> KeyValueStore::lookup(const std::string& key) {
    // A pending value is newer than the stored one, so it must win; otherwise a read after a set
    // would return the old value until the next flush.
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    sqlite3* db = database();
    if (!db) return std::nullopt;

    store_file::Statement select(db, "SELECT value FROM entries WHERE key = ?1");
    if (!select) {
        log::line("store: cannot read \"" + key + "\": " + store_file::errorText(db));
        return std::nullopt;
    }
    select.bindText(1, key);
    int step = select.step();
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) {
        log::line("store: cannot read \"" + key + "\": " + store_file::errorText(db));
        return std::nullopt;
    }
    sqlite3_stmt* row = select.get();
    switch (sqlite3_column_type(row, 0)) {
        case SQLITE_INTEGER:
            return Value(int64_t(sqlite3_column_int64(row, 0)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(row, 0));
        case SQLITE_TEXT: {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            // The byte count is asked for after the text, so it is the length of the UTF-8 form
            // just fetched; passing it keeps any NUL inside the value.
            return Value(std::string(text, size_t(sqlite3_column_bytes(row, 0))));
        }
        case SQLITE_NULL:  // SQLite stores a NaN as NULL
            return Value(std::numeric_limits<double>::quiet_NaN());
        default:
            return std::nullopt;
    }
}

std::vector<std::string> KeyValueStore::keys() {
    std::lock_guard lock(mutex_);
    // The set merges both sources: a key that is both pending and stored appears once, and the
    // result is sorted.
    std::set<std::string> all;
    for (const auto& entry : pending_) all.insert(entry.first);
    if (sqlite3* db = database()) {
        store_file::Statement select(db, "SELECT key FROM entries");
        while (select && select.step() == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
            all.emplace(text, size_t(sqlite3_column_bytes(select.get(), 0)));
        }
    }
    return {all.begin(), all.end()};
}

void KeyValueStore::set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    pending_[key] = std::move(value);
}

void KeyValueStore::flush() {
    std::lock_guard lock(mutex_);
    flushLocked();
}

// Distinct causes of failed flushes, in the order they first occurred. A later flush that succeeds
// leaves the list as it is.
std::vector<std::string> KeyValueStore::saveProblems() const {
    std::lock_guard lock(mutex_);
    return saveProblems_;
}

// Notes `cause` of a failed flush; false when it was noted before.
bool KeyValueStore::noteSaveProblem(const std::string& cause) {
    if (std::find(saveProblems_.begin(), saveProblems_.end(), cause) != saveProblems_.end())
        return false;
    saveProblems_.push_back(cause);
    return true;
}

void KeyValueStore::flushLocked() {
    if (pending_.empty()) return;
    sqlite3* db = database();
    if (!db) {  // memory only; the failure to open is logged already
        noteSaveProblem(openProblem_);
        return;
    }

    auto failed = [&](const char* what) {
        // The text is read before the rollback, which would replace the connection's last error. A
        // cause seen before is not logged again, so repeated flushes against the same fault do not
        // fill the log.
        std::string cause = path_.string() + ": " + store_file::errorText(db);
        if (noteSaveProblem(cause))
            log::line(std::string("store: flush failed (") + what + "): " + cause + "; " +
                      std::to_string(pending_.size()) + " values stay pending");
        // Autocommit is off only while a transaction is open. After a failed BEGIN there is none
        // to roll back; left open after a later failure, it would make the next BEGIN fail.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    // IMMEDIATE takes the write lock at once, so a conflict with another writer shows here and not
    // halfway through the inserts.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failed("begin");
    }
    {
        // The inner block finalizes the statement before the COMMIT.
        store_file::Statement insert(db,
                                     "INSERT OR REPLACE INTO entries(key, value) VALUES (?1, ?2)");
        if (!insert) return failed("prepare");
        for (const auto& [key, value] : pending_) {
            sqlite3_stmt* stmt = insert.get();
            // A statement that has been stepped must be reset before it takes new bindings. On the
            // first round this does nothing.
            sqlite3_reset(stmt);
            insert.bindText(1, key);
            std::visit(Overloaded{
                           [&](int64_t v) { sqlite3_bind_int64(stmt, 2, v); },
                           [&](double v) { sqlite3_bind_double(stmt, 2, v); },
                           [&](const std::string& v) { insert.bindText(2, v); },
                       },
                       value);
            if (insert.step() != SQLITE_DONE) return failed("write");
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failed("commit");
    }
    // Reached only after the commit, so a failed flush keeps every value for the next try.
    pending_.clear();
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) {
    std::lock_guard lock(mutex_);
    std::optional<Value> value = lookup(key);
    if (!value) return fallback;
    // Numbers convert, text does not: 2 and 0.5 are true, while "1" gives the fallback, as does
    // NaN.
    return std::visit(Overloaded{
                          [](int64_t v) { return v != 0; },
                          [&](double v) { return std::isnan(v) ? fallback : v != 0.0; },
                          [&](const std::string&) { return fallback; },
                      },
                      *value);
}

int KeyValueStore::getInt(const std::string& key, int fallback) {
    std::lock_guard lock(mutex_);
    std::optional<Value> value = lookup(key);
    if (!value) return fallback;
    return std::visit(Overloaded{
                          [](int64_t v) { return saturatedInt(v); },
                          [&](double v) {
                              // Converting a double that does not fit an int is undefined, so NaN
                              // and the limits are dealt with first. 3e9 gives INT_MAX, and -2.7
                              // is cut to -2.
                              if (std::isnan(v)) return fallback;
                              if (v <= double(INT_MIN)) return INT_MIN;
                              if (v >= double(INT_MAX)) return INT_MAX;
                              return int(v);
                          },
                          [&](const std::string&) { return fallback; },
                      },
                      *value);
}

double KeyValueStore::getDouble(const std::string& key, double fallback) {
    std::lock_guard lock(mutex_);
    std::optional<Value> value = lookup(key);
    if (!value) return fallback;
    // Unlike getInt and getBool, this returns a stored NaN as it is and not as the fallback.
    return std::visit(Overloaded{
                          [](int64_t v) { return double(v); },
                          [](double v) { return v; },
                          [&](const std::string&) { return fallback; },
                      },
                      *value);
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) {
    std::lock_guard lock(mutex_);
    std::optional<Value> value = lookup(key);
    // Only text counts: a stored number is not formatted, and the caller gets the fallback.
    if (const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr) {
        return *text;
    }
    return fallback;
}

// Booleans and ints are both stored as int64_t, so a value set through one can be read through the
// other: setInt with 2 reads back as true.
void KeyValueStore::setBool(const std::string& key, bool value) {
    set(key, int64_t(value));
}
void KeyValueStore::setInt(const std::string& key, int value) {
    set(key, int64_t(value));
}
void KeyValueStore::setDouble(const std::string& key, double value) {
    set(key, value);
}
void KeyValueStore::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

}  // namespace eng
