// The --balance command line: bad options exit 2 naming the option, --help exits 0.
#include <gtest/gtest.h>

#include "run_headless.h"

namespace {

using headless_test::runHeadless;

TEST(BalanceCommand, BadOptionsExitWithTwoNamingTheOption) {
    std::string out = "'" + headless_test::testPath("balance-bad") + "'";
    struct Case {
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
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST(BalanceCommand, HelpListsTheOptions) {
    headless_test::Result r = runHeadless("--balance --help");
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    for (const char* option : {"--balance ROUNDS", "--runs", "--out", "--mode", "--jobs", "--seed"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace
