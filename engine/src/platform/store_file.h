#pragma once

// The SQLite side of the key/value store: opening and checking the file, and a statement handle.

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace eng::store_file {

// A prepared statement, finalized when it goes out of scope.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql);
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void bindText(int index, const std::string& text);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Opens the store file at `path`, creating it and its folders if missing. A file that is not a
// usable store is renamed aside and replaced by an empty one. Returns null, after logging why
// and with `why` set, when no file can be used (the store then keeps its values in memory).
sqlite3* open(const std::filesystem::path& path, std::string& why);

// The text of the last error on `db`, for log lines.
std::string errorText(sqlite3* db);

}  // namespace eng::store_file
