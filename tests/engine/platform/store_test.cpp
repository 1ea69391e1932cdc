/*
 * Tests the key-value store against real SQLite files: types and conversions, reopening, a writer
 * killed in mid-flush, damaged files and a location that cannot be used. The setters leave values
 * pending until flush() or close() writes them, and the next access after a close() opens the file
 * again, so closing is how a test gets to read from disk. The store is one shared instance; the
 * fixture therefore points it at a temporary folder before each test and closes it afterwards.
 * Files found unusable are moved aside, which the tests detect by name.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>

#include "engine/log.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// Binary, so that damaged files can be compared byte for byte. A file that cannot be opened reads
// as an empty string.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses a connection of its own, apart from the store's. A failed ASSERT leaves only this function;
// the calling test goes on.
void execSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Searches for a part of a line, since the messages also carry paths that differ from run to run.
bool logHas(const std::string& part) {
    for (const std::string& line : log::lines()) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log::setEcho(false);
        // The two folders do not exist yet, so saving here also depends on the store creating
        // them.
        usePath(dir.path() / "missing" / "folders" / KeyValueStore::kFileName);
    }
    // Closes the file before its folder goes.
    void TearDown() override { store().close(); }

    KeyValueStore& store() { return KeyValueStore::instance(); }
    // Keeps a copy of the path, as setAside() and the tests need to find the file themselves.
    void usePath(fs::path path) {
        file = std::move(path);
        store().setPath(file);
    }
    // Only closes; the next access does the opening.
    void reopen() { store().close(); }

    // Lists the files that were moved away, which stay in the same folder under the original name
    // plus ".corrupt-" and a suffix. The folder must exist, because directory_iterator throws
    // otherwise.
    std::vector<fs::path> setAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            if (entry.path().filename().string().starts_with(file.filename().string() +
                                                             ".corrupt-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    test::TempDir dir;
    fs::path file;
};

TEST_F(StoreTest, EveryTypeSurvivesReopening) {
    // The length is given because the text would otherwise end at the zero byte and leave just
    // "k".
    const std::string nulKey("k\0ey", 4);
    const std::string nulValue("a\0b", 3);
    store().setBool("on", true);
    store().setBool("off", false);
    store().setInt("min", INT_MIN);
    store().setInt("max", INT_MAX);
    store().setInt("changed", 1);
    store().setInt("changed", 2);
    store().setDouble("pi", 3.141592653589793);
    store().setDouble("tiny", 5e-324);
    store().setDouble("-inf", -INFINITY);
    store().setDouble("nan", NAN);
    store().setString("名前", "宇宙 パイロット 🚀");
    store().setString("empty", "");
    store().setString(nulKey, nulValue);
    // Would end a quoted string early if keys were pasted into the SQL text.
    store().setString("'); DROP TABLE entries; --", "x");
    store().flush();
    store().setInt("unflushed", 9);  // written when the store closes
    EXPECT_EQ(store().getInt("unflushed"), 9);
    reopen();

    // The fallbacks here are the opposite of what was stored, so a lost key cannot pass for a
    // saved one.
    EXPECT_TRUE(store().getBool("on", false));
    EXPECT_FALSE(store().getBool("off", true));
    EXPECT_EQ(store().getInt("min"), INT_MIN);
    EXPECT_EQ(store().getInt("max"), INT_MAX);
    EXPECT_EQ(store().getInt("changed"), 2);
    EXPECT_EQ(store().getDouble("pi"), 3.141592653589793);
    EXPECT_EQ(store().getDouble("tiny"), 5e-324);
    EXPECT_EQ(store().getDouble("-inf"), -INFINITY);
    // SQLite turns a NaN bound as a number into NULL. A value lost that way would come back as the
    // fallback 1.0, which is not NaN.
    EXPECT_TRUE(std::isnan(store().getDouble("nan", 1.0)));
    EXPECT_EQ(store().getString("名前"), "宇宙 パイロット 🚀");
    // An empty string is a stored value, not a missing one.
    EXPECT_EQ(store().getString("empty", "fallback"), "");
    EXPECT_EQ(store().getString(nulKey), nulValue);
    // The part before the zero byte is a different key and must not match.
    EXPECT_EQ(store().getString("k"), "");
    EXPECT_EQ(store().getString("'); DROP TABLE entries; --"), "x");
    EXPECT_EQ(store().getInt("unflushed"), 9);
    EXPECT_TRUE(setAside().empty());
}

TEST_F(StoreTest, KeysListsWrittenAndPendingKeysOnce) {
    EXPECT_TRUE(store().keys().empty());
    store().setInt("written", 1);
    store().setString("both", "a");
    store().flush();
    store().setString("both", "b");
    store().setBool("pending", true);
    // "both" is in the file and pending as well, yet it is listed once, and the keys from the two
    // places come back in one sorted order.
    EXPECT_EQ(store().keys(), (std::vector<std::string>{"both", "pending", "written"}));
    reopen();
    EXPECT_EQ(store().keys(), (std::vector<std::string>{"both", "pending", "written"}));
}

TEST_F(StoreTest, ReadingAnotherTypeConvertsNumbersAndOtherwiseGivesTheFallback) {
    struct Case {
        std::string key;
        std::function<void(KeyValueStore&, const std::string&)> set;
        bool asBool;  // fallbacks: true, -7, -7.5, "none"
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Each helper binds a value and returns a setter that takes the store and the key, so the
    // table can mix types.
    auto setBool = [](bool v) { return [v](KeyValueStore& s, auto& k) { s.setBool(k, v); }; };
    auto setInt = [](int v) { return [v](KeyValueStore& s, auto& k) { s.setInt(k, v); }; };
    auto setDouble = [](double v) { return [v](KeyValueStore& s, auto& k) { s.setDouble(k, v); }; };
    auto setString = [](std::string v) {
        return [v](KeyValueStore& s, auto& k) { s.setString(k, v); };
    };
    // Any number but 0 reads as true. A double read as int is cut towards zero, so -2.9 gives -2,
    // and is held to the range of int, so 1e12 gives INT_MAX. Text and numbers never convert into
    // each other: even "0" gives the numeric fallbacks, and 42 read as text gives "none".
    const Case cases[] = {
        {"bool false", setBool(false), false, 0, 0.0, "none"},
        {"bool true", setBool(true), true, 1, 1.0, "none"},
        {"int 0", setInt(0), false, 0, 0.0, "none"},
        {"int 42", setInt(42), true, 42, 42.0, "none"},
        {"double 2.9", setDouble(2.9), true, 2, 2.9, "none"},
        {"double -2.9", setDouble(-2.9), true, -2, -2.9, "none"},
        {"double 0", setDouble(0.0), false, 0, 0.0, "none"},
        {"double 1e12", setDouble(1e12), true, INT_MAX, 1e12, "none"},
        {"double -1e12", setDouble(-1e12), true, INT_MIN, -1e12, "none"},
        {"text 0", setString("0"), true, -7, -7.5, "0"},
        {"text empty", setString(""), true, -7, -7.5, ""},
        {"missing", nullptr, true, -7, -7.5, "none"},
    };
    for (const Case& c : cases) {
        // The "missing" case has no setter, so its key is never written.
        if (c.set) c.set(store(), c.key);
    }
    // The same answers are required from pending values and from those read back from the file.
    for (const char* phase : {"pending", "reopened"}) {
        if (std::string(phase) == "reopened") reopen();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key + ", " + phase);
            EXPECT_EQ(store().getBool(c.key, true), c.asBool);
            EXPECT_EQ(store().getInt(c.key, -7), c.asInt);
            EXPECT_EQ(store().getDouble(c.key, -7.5), c.asDouble);
            EXPECT_EQ(store().getString(c.key, "none"), c.asString);
        }
    }
    store().setDouble("nan", NAN);
    EXPECT_TRUE(store().getBool("nan", true));
    // NaN has no integer value, and casting it would be undefined behaviour, so the fallback is
    // returned.
    EXPECT_EQ(store().getInt("nan", -7), -7);
}

TEST_F(StoreTest, FlushedValuesSurviveTheProcessEndingRightAfter) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store().setInt("coins", 1234);
        store().setString("nickname", "ace");
        store().flush();
        ::_exit(0);  // no destructors: nothing but the flush can have written the file
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit status of 0 means the child got past its flush rather than dying on the way.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Makes the parent read the child's file instead of anything it had open before.
    reopen();
    EXPECT_EQ(store().getInt("coins"), 1234);
    EXPECT_EQ(store().getString("nickname"), "ace");
}

// A power cut, as near as a test gets to one: a writer that keeps setting every key to the next
// number (a large "padding" makes each flush span many pages) and flushing, killed at a random
// moment, 100 times over the same file. After each kill, every key must hold the last flush the
// writer reported or the one after it (committed before it could say so), all from one flush.
TEST_F(StoreTest, AWriterKilledAtRandomMomentsLeavesItsLastFlushWhole) {
    auto padding = [](int i) { return std::string(5000, 'x') + std::to_string(i); };
    const unsigned seed = std::random_device()();
    // Shown with a failure, so that the same series of delays can be run again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to a few flushes' time after the writer's first report.
    std::uniform_int_distribution<int> delayMicros(0, 15000);
    for (int kill = 0; kill < 100; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        store().close();  // no open connection may cross the fork
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a failed test
            ::close(pipeFds[0]);
            // Goes on from the number the previous writer left, so the numbers keep rising over
            // the 100 rounds.
            for (int i = store().getInt("a") + 1;; ++i) {
                // Each of the five keys is derived from i, so a mixture of two flushes shows up as
                // values that do not belong together.
                store().setInt("a", i);
                store().setString("padding", padding(i));
                store().setDouble("half", i + 0.5);
                store().setBool("odd", i % 2 == 1);
                store().setInt("b", i);
                store().flush();
                // Reported only once the flush has returned. A write this small to a pipe is not
                // split, so the parent never sees half a number.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        // With the parent's own write end closed, read() returns 0 once the writer is dead, which
        // is what ends the loop below.
        int acknowledged = 0;
        int i = 0;
        // Waits for the first report, so the kill cannot come before at least one flush is
        // complete.
        if (::read(pipeFds[0], &i, sizeof i) == sizeof i) acknowledged = i;
        ::usleep(useconds_t(delayMicros(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        while (::read(pipeFds[0], &i, sizeof i) == sizeof i) acknowledged = i;
        ::close(pipeFds[0]);
        // The reports still in the pipe were read after the kill, so this is the last one the
        // writer managed to send.
        ASSERT_GT(acknowledged, 0);

        // If the writer commits 8 and is killed before reporting it, acknowledged is 7 and a is 8;
        // both outcomes are correct.
        int a = store().getInt("a");
        ASSERT_TRUE(a == acknowledged || a == acknowledged + 1)
            << a << " after the report of " << acknowledged;
        // Compared with a rather than with acknowledged: whichever flush survived, the other keys
        // must come from the same one.
        EXPECT_EQ(store().getString("padding"), padding(a));
        EXPECT_EQ(store().getDouble("half"), a + 0.5);
        EXPECT_EQ(store().getBool("odd"), a % 2 == 1);
        EXPECT_EQ(store().getInt("b"), a);
    }
    // A killed writer must not leave a file that the store takes for a damaged one.
    EXPECT_TRUE(setAside().empty());
}

TEST_F(StoreTest, AnUnusableFileIsSetAsideAndTheStoreStartsEmpty) {
    // Builds a sound file with 100 values of 500 bytes, over 50,000 bytes, so that cutting it in
    // half or overwriting a part hits real content. It is closed before the damage is done.
    auto realStore = [](const fs::path& path) {
        KeyValueStore::instance().setPath(path);
        for (int i = 0; i < 100; ++i) {
            KeyValueStore::instance().setString("key" + std::to_string(i), std::string(500, 'v'));
        }
        KeyValueStore::instance().flush();
        KeyValueStore::instance().close();
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& f) {
             std::string bytes;
             // Computed rather than random, so each run sees the same bytes.
             for (int i = 0; i < 5000; ++i) bytes += char(i * 7919 % 251);
             std::ofstream(f, std::ios::binary) << bytes;
         }},
        {"truncated database",
         [&](const fs::path& f) {
             realStore(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"overwritten page",
         [&](const fs::path& f) {
             realStore(f);
             // Opened for reading and writing, since an output stream alone would empty the file
             // first.
             std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
             // Beyond the header at the start, so the file still looks like SQLite when it is
             // opened.
             out.seekp(4096);
             out << std::string(200, '\xff');
         }},
        {"another program's database",
         [](const fs::path& f) { execSql(f, "CREATE TABLE scores(name TEXT, points INT)"); }},
        {"store with another table layout",
         [](const fs::path& f) {
             // A sound SQLite file that even has an entries table; the layout of that table is
             // what makes it unusable.
             execSql(f,
                     "PRAGMA application_id=1414550356; CREATE TABLE entries(key TEXT, value INT)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves only the messages of this case for logHas() to find.
        log::clear();
        // Each case gets a folder of its own, so setAside() does not count files from the others.
        usePath(dir.path() / c.what / KeyValueStore::kFileName);
        fs::create_directories(file.parent_path());
        c.damage(file);
        // Taken before the store opens the file, to compare with what is moved aside.
        const std::string damaged = readAll(file);
        reopen();

        // The files made by realStore() do contain key1 and key2, so the fallbacks show that
        // nothing is carried over from a damaged file.
        EXPECT_EQ(store().getInt("key1", 77), 77);
        EXPECT_EQ(store().getString("key2", "none"), "none");
        std::vector<fs::path> aside = setAside();
        ASSERT_EQ(aside.size(), 1u);
        // The file is moved with its bytes unchanged, so its content can still be examined.
        EXPECT_EQ(readAll(aside[0]), damaged);
        EXPECT_TRUE(logHas("store: " + file.string() + " is unusable"));
        EXPECT_TRUE(logHas("moved it aside to " + aside[0].string()));

        store().setInt("coins", 5);
        store().flush();
        reopen();
        EXPECT_EQ(store().getInt("coins"), 5);
        // Still one: the new file is accepted on reopening and not set aside in turn.
        EXPECT_EQ(setAside().size(), 1u);
    }
}

TEST_F(StoreTest, WithoutAUsableLocationValuesAreKeptInMemory) {
    dir.write("plain-file", "x");
    // A plain file stands where a folder is needed, so the location cannot be created whatever the
    // user's permissions.
    usePath(dir.path() / "plain-file" / KeyValueStore::kFileName);
    store().setInt("coins", 3);
    store().flush();
    // The flush could not save anything, yet the value must stay readable.
    EXPECT_EQ(store().getInt("coins"), 3);
    EXPECT_TRUE(logHas("values are kept in memory only"));

    // The lost save is told once, however often it is tried again.
    auto told = [] {
        // Counts only the problems that mention this test's path, as the list belongs to the
        // shared instance.
        std::vector<std::string> problems = KeyValueStore::instance().saveProblems();
        return std::count_if(problems.begin(), problems.end(), [](const std::string& p) {
            return p.find("plain-file") != std::string::npos;
        });
    };
    EXPECT_EQ(told(), 1);
    store().setInt("coins", 4);
    // Fails a second time for the same location and must not add another entry.
    store().flush();
    EXPECT_EQ(told(), 1);
}

// Asks only for the path and opens no file. The environment changes between the calls, so
// defaultPath() has to read it each time instead of remembering its first answer.
TEST(StoreDefaultPathTest, FollowsTheDataHomeOfTheUser) {
    const fs::path tail = fs::path("tumbleport") / "UserDefault.sqlite";
    ::setenv("HOME", "/home/pilot", 1);
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(KeyValueStore::defaultPath(), "/data/home" / tail);
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // XDG_DATA_HOME counts only if it is an absolute path; a relative one is treated as if it were
    // unset, and the folder below HOME is used.
    EXPECT_EQ(KeyValueStore::defaultPath(), "/home/pilot/.local/share" / tail);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(KeyValueStore::defaultPath(), "/home/pilot/.local/share" / tail);
}

}  // namespace
}  // namespace eng
