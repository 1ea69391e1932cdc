// The --balance command line: bad options exit 2 naming the option, --help exits 0.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "run_headless.h"

namespace {

using headless_test::runHeadless;

TEST(BalanceCommand, BadOptionsExitWithTwoNamingTheOption) {
    // The arguments travel as one command string, so the quotes keep the path a single argument
    // even if the test folder's name holds a space.
    std::string out = "'" + headless_test::testPath("balance-bad") + "'";
    struct Case {
        // `named` is text that stderr must contain. Usually the option is enough; the 23-digit
        // seed, too big for 64 bits, must also be told apart from a malformed one.
        std::string args, named;
    } cases[] = {
        {"--balance x --runs 2 --out " + out, "--balance"},
        {"--balance 5-2 --runs 2 --out " + out, "--balance"},
        {"--balance 0 --runs 2 --out " + out, "--balance"},
        {"--balance 3 --runs 0 --out " + out, "--runs"},
        {"--balance 3 --runs two --out " + out, "--runs"},
        {"--balance 3 --runs 2", "--out"},
        {"--balance 3 --out " + out, "--runs"},
        {"--balance 3 --runs 2 --out " + out + " --mode 3", "--mode"},
        {"--balance 3 --runs 2 --out " + out + " --jobs 0", "--jobs"},
        {"--balance 3 --runs 2 --out " + out + " --seed -1", "--seed"},
        {"--balance 3 --runs 2 --out " + out + " --seed 12345678901234567890123",
         "--seed is out of range"},
        {"--balance 3 --runs 2 --out " + out + " --lang de", "--lang"},
        {"--balance 3 --runs 2 --out " + out + " --jobs", "--jobs"},
    };
    for (const Case& c : cases) {
        headless_test::Result r = runHeadless(c.args);
        EXPECT_EQ(WEXITSTATUS(r.status), 2) << c.args;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
        // The complaint belongs on stderr alone, so a caller that reads stdout gets nothing from a
        // refused command.
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// A folder that holds some other page is not the report's to overwrite; an earlier report is.
TEST(BalanceCommand, AnIndexThatIsNoReportIsLeftAlone) {
    namespace fs = std::filesystem;
    fs::path out = headless_test::testPath("balance-foreign");
    fs::create_directories(out);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child looks at it.
    std::ofstream(out / "index.html") << "<html>my own page</html>\n";
    headless_test::Result r = runHeadless("--balance 1 --runs 1 --out '" + out.string() + "'");
    EXPECT_EQ(WEXITSTATUS(r.status), 2);
    EXPECT_NE(r.err.find("index.html is not a balance report"), std::string::npos) << r.err;
    std::ifstream in(out / "index.html");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<html>my own page</html>\n");
    // Keeping the page is not enough: a refused run must not leave its data file beside it either.
    EXPECT_FALSE(fs::exists(out / "balance.json"));
    fs::remove_all(out);
}

// Ctrl-C or SIGTERM: the runs so far make a partial report, and the scratch folder goes.
TEST(BalanceCommand, AnInterruptedReportWritesWhatItHas) {
    namespace fs = std::filesystem;
    fs::path out = headless_test::testPath("balance-interrupted");
    std::string tmp = headless_test::dataDir("balance-tmp");
    // The folder has to exist before the polling below, since fs::is_empty throws on a missing
    // path.
    fs::create_directories(tmp);
    // 20 rounds of 5 runs in one mode plan 100 runs, the total that the partial report must name
    // further down.
    pid_t pid = headless_test::startHeadless(
        {"--balance", "20", "--runs", "5", "--mode", "1", "--jobs", "2", "--out", out.string()},
        tmp);
    // Stop here if the start failed: to kill(), a pid of 0 or -1 means many processes rather than
    // one child.
    ASSERT_GT(pid, 0);
    // Once the children play, a few of their runs in.
    auto started = std::chrono::steady_clock::now();
    // A scratch folder with something in it shows that work has begun; the three seconds then
    // leave time for some runs to finish.
    int status = headless_test::interruptWhen(pid, SIGINT, [&] {
        return !fs::is_empty(tmp) &&
               std::chrono::steady_clock::now() - started > std::chrono::seconds(3);
    });
    // 130 is 128 plus 2, the number of SIGINT, as shells report it. The helper's result is
    // compared as it is, without WEXITSTATUS.
    EXPECT_EQ(status, 130);
    EXPECT_TRUE(fs::is_empty(tmp)) << "the children's folders go";
    std::ifstream in(out / "index.html");
    std::string html{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(html.find("partial: "), std::string::npos) << html.substr(0, 600);
    EXPECT_NE(html.find(" of 100 runs (the report was interrupted)"), std::string::npos);
    fs::remove_all(out);
    fs::remove_all(tmp);
}

TEST(BalanceCommand, HelpListsTheOptions) {
    headless_test::Result r = runHeadless("--balance --help");
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    for (const char* option : {"--balance ROUNDS", "--runs", "--out", "--mode", "--jobs", "--seed"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace
