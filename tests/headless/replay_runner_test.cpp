// The runner's side of replaying a recorded desktop session: the script's header and the
// commands that stand for the desktop's inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_headless.h"

namespace {

using headless_test::dataDir;
using headless_test::Result;
using headless_test::runHeadless;
using headless_test::writeScript;

TEST(ReplayRunnerTest, WithoutDataTheRunIsInAFreshFolderThatGoesAtTheEnd) {
    namespace fs = std::filesystem;
    std::string temp = dataDir("header-temp"), home = dataDir("header-home");
    fs::create_directories(temp);
    std::string env = "TMPDIR='" + temp + "' XDG_DATA_HOME='" + home + "' ";
    std::string body = "frames 10\nswipe 240 144 0 60\nframes 20\ndump\n";
    std::string header = "seed 7\nstart play\nmode 1\nround 2\npreset myCoin int 40\n";
    Result recorded = runHeadless(writeScript("header.script", header + body), env);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_NE(recorded.out.find("\"scene\":\"play\""), std::string::npos) << recorded.out;
    EXPECT_NE(recorded.out.find("\"myCoin\":40"), std::string::npos);
    EXPECT_NE(recorded.out.find("\"round\":2,"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(temp)) << "the run's folder is removed";
    EXPECT_FALSE(fs::exists(home)) << "the default data folder is left alone";

    // Without a header and without --data too: the player's own progress stays untouched.
    Result plain = runHeadless(writeScript("plain.script", "set myCoin int 9\ndump\n"), env);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("\"myCoin\":9"), std::string::npos) << plain.out;
    EXPECT_TRUE(fs::is_empty(temp)) << "the run's folder is removed";
    EXPECT_FALSE(fs::exists(home)) << "the default data folder is left alone";

    // The same run from options on a store that holds the key: the same dumps.
    std::string data = dataDir("header-opts");
    runHeadless("--data " + data + " " + writeScript("coins.script", "set myCoin int 40\n"));
    Result fromOptions = runHeadless("--seed 7 --start play --mode 1 --round 2 --data " + data +
                                     " " + writeScript("body.script", body));
    EXPECT_EQ(fromOptions.out, recorded.out);

    // Options on the command line win over the header.
    Result overridden =
        runHeadless("--round 3 " + writeScript("header.script", header + body), env);
    EXPECT_NE(overridden.out.find("\"round\":3,"), std::string::npos) << overridden.out;
}

TEST(ReplayRunnerTest, TheDesktopsInputsActAsThere) {
    const struct {
        const char* start;
        const char* script;
        const char* expected;
    } cases[] = {
        // The nickname field: typed, a character erased, typed again, the done key.
        {"options",
         "frames 40\ndown 0 310 250\nup 0 310 250\ntype Ab\nerase\ntype c\\x20d\ntype \\n\ndump\n",
         "\"nickname\":\"Ac d\""},
        // The controller's pause button and the window's leaving the screen.
        {"play", "frames 5\nhud-pause\nframes 30\ndump\n", "\"paused\":true"},
        {"play", "frames 5\nhud-pause\nframes 30\nhud-resume\nframes 30\ndump\n",
         "\"paused\":false"},
        {"play", "frames 5\nbackground\ndump\n", "{\"op\":\"pauseMusic\"}"},
        {"play", "frames 5\nbackground\nforeground\ndump\n", "{\"op\":\"resumeMusic\"}"},
        // An answer reaches the game with the next frame, as on the desktop.
        {"title", "answer-to 4 x\ndump\n", "\"log\":[\"callJava_simple : hideAdmob\"]"},
        {"title", "answer-to 4 x\nframes 1\ndump\n", "\"not found!!!\""},
    };
    for (const auto& c : cases) {
        Result r = runHeadless(std::string("--mode 1 --start ") + c.start + " --data " +
                               dataDir("inputs") + " " + writeScript("inputs.script", c.script));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.script << "\n" << r.out;
    }
}

}  // namespace
