// The SQLite back end's writer thread: its bounded queue, the calls answered on its own thread,
// and the checkpoints made beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "arrive_answers.h"
#include "storage/storage.h"

namespace tptest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tpserver::StoreStatus;

class SqliteWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tp-writer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/scores.db";
    }
    void TearDown() override {
        storage_.reset();
        fs::remove_all(dir_);
    }
    void open(int timeoutMs, size_t maxQueued) {
        std::string error;
        storage_ = tpserver::openSqliteStorage(path_, &error, timeoutMs, maxQueued);
        ASSERT_TRUE(storage_) << error;
    }
    std::string dir_, path_;
    std::unique_ptr<tpserver::Storage> storage_;
};

TEST_F(SqliteWriter, WritesBeyondTheQueueAreRefusedAtOnceAndTheQueuedOnesAnsweredWhenStored) {
    open(5000, 4);
    int64_t member = storage_->join("ann", "us").value;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // The writer takes the first call and waits for the lock; four more may queue.
    ArriveAnswers answers;
    storage_->arriveAsync(member, 1, 1, answers.taker());
    std::this_thread::sleep_for(200ms);
    for (int i = 1; i < 10; ++i) storage_->arriveAsync(member, 1 + i % 2, 1, answers.taker());
    size_t refused = answers.count();
    EXPECT_EQ(refused, 5u);
    {
        std::lock_guard lock(answers.mutex);
        for (StoreStatus s : answers.statuses) EXPECT_EQ(s, StoreStatus::busy);
    }

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(answers.waitFor(10));
    std::lock_guard lock(answers.mutex);
    for (size_t i = refused; i < answers.statuses.size(); ++i)
        EXPECT_EQ(answers.statuses[i], StoreStatus::ok) << "call " << i;
}

// Calls committed together: one that fails halfway leaves nothing of itself, and the others
// are stored all the same.
TEST_F(SqliteWriter, ACallThatFailsInABatchUndoesItselfOnly) {
    open(5000, 100);
    int64_t first = storage_->join("a", "us").value, failing = storage_->join("b", "us").value,
            last = storage_->join("c", "us").value;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // The failing member's report fails at its last write, after its arrival is counted.
    std::string trigger =
        "CREATE TRIGGER refuse BEFORE UPDATE OF station ON members WHEN NEW.id = " +
        std::to_string(failing) + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(other, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // While the file is locked, the writer holds one call and the three reports queue behind it:
    // they are committed as one batch.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ArriveAnswers answers;
    storage_->arriveAsync(first, 9, 1, answers.taker());
    std::this_thread::sleep_for(200ms);
    for (int64_t member : {first, failing, last})
        storage_->arriveAsync(member, 7, 1, answers.taker());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(answers.waitFor(4));
    EXPECT_EQ(answers.statuses, (std::vector<StoreStatus>{StoreStatus::ok, StoreStatus::ok,
                                                          StoreStatus::failed, StoreStatus::ok}));
    auto counts = storage_->stationCounts(7);
    ASSERT_TRUE(counts.ok());
    EXPECT_EQ(counts.value.allUser, 2);  // the failed report's count was undone
    EXPECT_EQ(counts.value.readyUser, 2);
    auto rows = storage_->stationTop(7, 10);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value.size(), 2u);
    EXPECT_EQ(rows.value[0].memberId, first);
    EXPECT_EQ(rows.value[1].memberId, last);
}

TEST_F(SqliteWriter, AQueuedWriteThatCannotGetTheLockInTimeIsBusy) {
    open(300, 100);
    int64_t member = storage_->join("ann", "us").value;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ArriveAnswers answers;
    for (int i = 0; i < 3; ++i) storage_->arriveAsync(member, 2, 1, answers.taker());
    EXPECT_TRUE(answers.waitFor(3));  // while the lock is still held
    for (StoreStatus s : answers.statuses) EXPECT_EQ(s, StoreStatus::busy);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    auto place = storage_->arrive(member, 2, 1);
    ASSERT_TRUE(place.ok() && place.value);
    EXPECT_EQ(place.value->myRank, 1);
}

// The writer never waits for the disk: once the log is long enough, the checkpoint thread
// folds it back into the file by itself (the writer would do so only at 4,096 pages).
TEST_F(SqliteWriter, TheLogIsFoldedBackIntoTheFileBesideTheWriter) {
    open(2000, 10000);
    const int joined = 300;
    for (int i = 0; i < joined; ++i) ASSERT_TRUE(storage_->join("", "us").ok());
    auto pages = fs::file_size(path_ + "-wal") / (4096 + 24);  // a page and its frame header
    ASSERT_GT(pages, 256u) << "too few writes to fill the log";
    ASSERT_LT(pages, 4096u) << "so many writes that the writer folds the log itself";
    // The file alone, without its log, as a copy: the members folded back are there. Those
    // written since the log last started afresh (under 256 pages' worth, about 128) may still
    // be in the log alone.
    const int64_t folded = joined / 2;
    int64_t inFile = 0;
    for (auto end = std::chrono::steady_clock::now() + 10s;
         inFile < folded && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(20ms);
        std::string copy = dir_ + "/copy.db";
        fs::remove(copy + "-wal");
        fs::copy_file(path_, copy, fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        sqlite3_stmt* count = nullptr;
        if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM members", -1, &count, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            inFile = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        sqlite3_close(db);
    }
    EXPECT_GE(inFile, folded);
}

}  // namespace
}  // namespace tptest
