/*
 * Opens an SQLite file as a store and proves that it is one before handing it out. Each try opens
 * the file, checks its integrity and then its layout, creating the table in an empty database, and
 * ends in an Attempt that carries either an open connection or a reason with the connection
 * closed. On a bad file, open renames it and tries once more; on a passing condition it leaves the
 * file alone and returns null. Statement wraps the prepared statements used here and by the store.
 */
#include "store_file.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <system_error>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace eng::store_file {
namespace {

// Marks a file as ours, so a database of some other program is never taken for a store.
constexpr int kApplicationId = 0x54505354;
// checkLayout compares this text with what the file holds, so any edit, even to its spacing, makes
// existing stores count as bad files and be set aside.
constexpr const char* kCreateTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

enum class Outcome {
    ok,
    badFile,      // the file itself is unusable: set it aside
    unavailable,  // a passing condition (locked by another process, out of memory): leave it be
};

// db is set only when the outcome is ok, and then belongs to the receiver; reason is filled
// otherwise.
struct Attempt {
    Outcome outcome;
    std::string reason;
    sqlite3* db = nullptr;
};

Outcome classify(int code) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ, 266, becomes
    // SQLITE_IOERR, 10. Codes not listed, such as SQLITE_BUSY, leave the file where it is.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FORMAT:
        case SQLITE_PERM:
            return Outcome::badFile;
        default:
            return Outcome::unavailable;
    }
}

// Consumes db: the caller must not use it afterwards. Callers may still have a Statement in scope,
// and close_v2 then puts off the real closing until that is finalized, where sqlite3_close would
// refuse.
Attempt fail(sqlite3* db, Outcome outcome, std::string reason) {
    sqlite3_close_v2(db);
    // The integrity check reports over several lines; a log line stays one line.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return {outcome, std::move(reason)};
}

Attempt failWithError(sqlite3* db, const std::string& what) {
    // SQLite leaves the handle null when it has no memory for one. Code and text are both read
    // before fail closes the connection.
    int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    return fail(db, classify(code), what + ": " + errorText(db));
}

// nullopt means the query failed, which keeps a failure apart from a genuine 0.
std::optional<int64_t> queryInt(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    if (!statement || statement.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

Attempt checkLayout(sqlite3* db) {
    std::optional<int64_t> objects = queryInt(db, "SELECT count(*) FROM sqlite_schema");
    std::optional<int64_t> applicationId = queryInt(db, "PRAGMA application_id");
    if (!objects || !applicationId) return failWithError(db, "cannot read the layout");

    // No objects and no id together mean a new or empty database. With only one of the two, the
    // file was made by something and must pass the checks below.
    if (*objects == 0 && *applicationId == 0) {
        // One transaction sets the id and creates the table, so an interruption cannot leave a
        // file with just one of them.
        std::string create = "BEGIN; PRAGMA application_id=" + std::to_string(kApplicationId) +
                             "; " + kCreateTable + "; COMMIT";
        if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            return failWithError(db, "cannot create the table");
        }
        return {Outcome::ok, {}, db};
    }
    if (*applicationId != kApplicationId) {
        return fail(db, Outcome::badFile, "not a store file");
    }
    Statement table(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'entries'");
    if (!table) return failWithError(db, "cannot read the layout");
    int step = table.step();
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return failWithError(db, "cannot read the layout");
    const unsigned char* sql = step == SQLITE_ROW ? sqlite3_column_text(table.get(), 0) : nullptr;
    // SQLite keeps the CREATE statement as text, so one comparison covers columns, key and table
    // options. A missing table leaves sql null and counts as a bad file too.
    if (!sql || std::string(reinterpret_cast<const char*>(sql)) != kCreateTable) {
        return fail(db, Outcome::badFile, "unexpected table layout");
    }
    return {Outcome::ok, {}, db};
}

Attempt tryOpen(const fs::path& path) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        return failWithError(db, "cannot open");
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to two seconds for another process's lock before a call reports busy.
    sqlite3_busy_timeout(db, 2000);
    // A commit returns only once the data and the journal's removal are on disk.
    if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        return failWithError(db, "cannot read");
    }
    {
        // The argument 1 stops the check at its first problem. The block finalizes the statement
        // before checkLayout starts a transaction of its own.
        Statement check(db, "PRAGMA integrity_check(1)");
        if (!check || check.step() != SQLITE_ROW) return failWithError(db, "cannot read");
        const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
        std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
        if (text != "ok") return fail(db, Outcome::badFile, "integrity check failed: " + text);
    }
    return checkLayout(db);
}

// Looks at the link itself, so a symbolic link whose target is gone still counts as existing.
bool pathExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Renames the file (and any journal beside it, which belongs to the bad file and must not be
// replayed into the new one) to "<file>.corrupt-<UTC time>".
std::optional<fs::path> moveAside(const fs::path& path, std::string& error) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);

    fs::path target;
    // A rename would replace an existing file, so a free name is sought first: a second bad file
    // within the same second gets "-2" at its end.
    for (int n = 1;; ++n) {
        target = path.string() + ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        if (!pathExists(target)) break;
    }
    std::error_code code;
    // The main file goes first; if that fails, nothing has been moved.
    fs::rename(path, target, code);
    if (code) {
        error = code.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path companion = path.string() + suffix;
        if (pathExists(companion)) fs::rename(companion, target.string() + suffix, code);
    }
    return target;
}

}  // namespace

// A failed prepare leaves the handle null, so callers test the object before they bind or step.
Statement::Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

void Statement::bindText(int index, const std::string& text) {
    // SQLite takes its own copy, so text may go away before the step. The explicit length keeps
    // NULs inside it; index counts from 1.
    sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

int Statement::step() {
    return sqlite3_step(stmt_);
}

std::string errorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

sqlite3* open(const fs::path& path, std::string& why) {
    const std::string name = path.string();
    std::error_code code;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), code);
    // Only logged: whether the file can be used is decided by the attempt to open it.
    if (code) log::line("store: cannot create the folder of " + name + ": " + code.message());
    auto inMemory = [&](std::string reason) -> sqlite3* {
        why = std::move(reason);
        log::line("store: " + why + "; values are kept in memory only");
        return nullptr;
    };

    Attempt first = tryOpen(path);
    if (first.outcome == Outcome::ok) return first.db;
    // Moving aside helps only when a bad file is really there. A locked store must stay in place,
    // and with no file at the path the fault lies elsewhere, such as in the folder.
    if (first.outcome == Outcome::unavailable || !pathExists(path))
        return inMemory("cannot use " + name + " (" + first.reason + ")");
    std::string moveError;
    std::optional<fs::path> aside = moveAside(path, moveError);
    if (!aside)
        return inMemory(name + " is unusable (" + first.reason + ") and cannot be moved aside (" +
                        moveError + ")");
    log::line("store: " + name + " is unusable (" + first.reason + "); moved it aside to " +
              aside->string() + " and starting empty");

    Attempt second = tryOpen(path);
    if (second.outcome == Outcome::ok) return second.db;
    return inMemory("cannot create " + name + " (" + second.reason + ")");
}

}  // namespace eng::store_file
