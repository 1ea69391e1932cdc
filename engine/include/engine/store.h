#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace eng {

// The persistent key/value store: typed values by text key, in an SQLite file. Sets are kept in
// memory until flush(), which writes them all in one transaction and returns once they are on
// disk; closing the store (a new path, the end of the process) flushes too.
//
// A file that is not a database, fails its integrity check or has another layout is renamed
// aside ("<file>.corrupt-<time>"), logged, and the store starts empty. If no file can be used at
// all the store keeps its values in memory only, and says so in the log.
//
// A value read as another type than it was stored as: bool, int and double convert into each
// other (a double to int truncates toward zero and saturates; NaN gives the default); text and
// numbers do not convert, the default is returned.
class KeyValueStore {
  public:
    static constexpr const char* kFileName = "UserDefault.sqlite";

    static KeyValueStore& instance();
    // "$XDG_DATA_HOME/tumbleport/UserDefault.sqlite", falling back to ~/.local/share.
    static std::filesystem::path defaultPath();

    // Closes the current file; the next use opens `path`, creating missing folders.
    void setPath(std::filesystem::path path);
    std::filesystem::path path() const;
    // Flushes and closes the file; the next use opens and reads it again.
    void close();

    bool getBool(const std::string& key, bool fallback = false);
    int getInt(const std::string& key, int fallback = 0);
    double getDouble(const std::string& key, double fallback = 0.0);
    std::string getString(const std::string& key, const std::string& fallback = {});

    // Every key that holds a value, pending or written, in ascending byte order.
    std::vector<std::string> keys();

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    // Writes the pending sets durably. On failure (disk full, I/O error) they stay pending, are
    // logged (once for each cause), and the next flush tries again.
    void flush();
    // Why sets could not be saved: one line for each cause of a failed flush (a file that cannot
    // be used, a read-only file, a full disk), oldest first; empty while every flush succeeded.
    std::vector<std::string> saveProblems() const;

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

  private:
    using Value = std::variant<int64_t, double, std::string>;

    KeyValueStore();
    ~KeyValueStore();

    std::optional<Value> lookup(const std::string& key);
    void set(const std::string& key, Value value);
    sqlite3* database();
    void flushLocked();
    bool noteSaveProblem(const std::string& cause);
    void closeLocked();

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    bool opened_ = false;
    std::map<std::string, Value> pending_;
    std::string openProblem_;  // why no file could be used, while that is so
    std::vector<std::string> saveProblems_;
};

}  // namespace eng
