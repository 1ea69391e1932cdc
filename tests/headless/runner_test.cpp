#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Result {
    std::string out;
    int status = -1;
};

Result runHeadless(const std::string& args) {
    Result r;
    std::string cmd = std::string(HEADLESS_BINARY) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    r.status = pclose(pipe);
    return r;
}

// A data folder of the test's own, so no run touches the user's saved progress.
std::string dataDir(const std::string& name) {
    std::string dir = testing::TempDir() + "headless-" + name;
    std::system(("rm -rf '" + dir + "'").c_str());
    return dir;
}

std::string writeScript(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + name;
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "w"), fclose);
    if (f) fputs(text.c_str(), f.get());
    return path;
}

TEST(RunnerTest, SameSeedAndScriptGiveIdenticalDumps) {
    Result first = runHeadless("--seed 7 --data " + dataDir("a") + " " DEMO_SCRIPT);
    Result second = runHeadless("--seed 7 --data " + dataDir("b") + " " DEMO_SCRIPT);
    EXPECT_EQ(first.status, 0);
    ASSERT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("\"frame\":92"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("demo: touch 0 began at (100, 100)"), std::string::npos);
    EXPECT_NE(first.out.find("{\"op\":\"playMusic\",\"name\":\"back_peace.m4a\",\"loop\":true}"),
              std::string::npos)
        << "the store starts the peace music";
}

TEST(RunnerTest, ASecondRunOnTheSameDataSeesWhatTheFirstPersisted) {
    std::string data = dataDir("persist");
    std::string writes = writeScript("writes.script",
                                     "set maxRound int 5\nset nickname text Ada L\n"
                                     "set tutorial bool true\nset myCoin int 40\n");
    Result first = runHeadless("--data " + data + " --mode 2 " + writes);
    EXPECT_EQ(first.status, 0);
    Result second = runHeadless("--data " + data + " " + writeScript("dump.script", "dump\n"));
    EXPECT_NE(second.out.find("\"defaults\":{\"maxRound\":5,\"myCoin\":40,\"nickname\":\"Ada L\","
                              "\"tutorial\":true}"),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("\"round\":5,"), std::string::npos) << "maxRound sets the round";
    EXPECT_NE(second.out.find("\"coins\":40,"), std::string::npos);
    EXPECT_NE(second.out.find("\"playMode\":0,"), std::string::npos) << "the mode is per run";
}

TEST(RunnerTest, ModeRoundAndAnswersWithNothingPending) {
    Result r = runHeadless("--data " + dataDir("mode") + " --mode 2 --round 3 " +
                           writeScript("answer.script", "answer-empty\ndump\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"playMode\":2,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"round\":3,"), std::string::npos);
    EXPECT_NE(r.out.find("headless: no request waits for an answer"), std::string::npos);
    EXPECT_NE(r.out.find("\"pending\":[]"), std::string::npos);
}

TEST(RunnerTest, BadUsageAndBadScriptsExitNonZero) {
    for (const char* args :
         {"", "--seed", "--seed x " DEMO_SCRIPT, "--frobnicate " DEMO_SCRIPT, "/no/such/script",
          "--server " DEMO_SCRIPT, "--server ftp://h/ " DEMO_SCRIPT})
        EXPECT_NE(runHeadless(args).status, 0) << args;
    Result r = runHeadless(writeScript("bad.script", "frames 1\nfly 2\n"));
    EXPECT_EQ(WEXITSTATUS(r.status), 1);
    EXPECT_EQ(r.out, "") << "nothing runs when a line is malformed";
}

TEST(RunnerTest, AnIdleShuttleInRoundOneIsCaughtByTheDrillWhenTheNumbersSay) {
    // The drill starts at -232 and climbs 2 units every third frame; the check every sixth
    // frame catches the shuttle (standing at 128) once the drill is above 128 - 108 = 20: the
    // line is 22 at frame 381, so the catch comes with the check of frame 384, at line 24.
    std::string script = "frames 380\n";
    for (int i = 0; i < 6; ++i) script += "frames 1\ndump\n";
    Result r = runHeadless("--data " + dataDir("idle") + " --start play --mode 1 --round 1 " +
                           writeScript("idle.script", script));
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> dumps;
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        dumps.push_back(r.out.substr(at, end - at));
    ASSERT_EQ(dumps.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(dumps[i].find("\"dying\":false"), std::string::npos) << i;
    const std::string& caught = dumps[3];
    EXPECT_NE(caught.find("\"frame\":384,"), std::string::npos) << caught;
    EXPECT_NE(caught.find("\"dying\":true"), std::string::npos);
    EXPECT_NE(caught.find("\"drillLine\":24,"), std::string::npos);
    EXPECT_NE(caught.find("{\"method\":\"myVibrate\",\"args\":[]}"), std::string::npos);
    EXPECT_NE(caught.find("\"warningOn\":true"), std::string::npos);
}

TEST(RunnerTest, AClearedRoundPersistsTheNextStartAndTheNextRunStartsThere) {
    std::string data = dataDir("cleared");
    // Round 1 starts at 128; the station is placed in the row above (160) and reached by one
    // swipe up, so round 2 starts at 160 with streets from 160 - 128 = 32.
    Result first = runHeadless("--data " + data + " --start play --mode 1 --round 1 " +
                               writeScript("clear.script",
                                           "frames 30\nstation\nswipe 240 144 0 40\nframes 30\n"
                                           "dump\n"));
    ASSERT_EQ(first.status, 0);
    EXPECT_NE(first.out.find("\"scene\":\"roundOver\""), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\"lastRoundResult\":1,"), std::string::npos);
    EXPECT_NE(first.out.find("\"maxRound\":2,"), std::string::npos);
    EXPECT_NE(first.out.find("\"startData2_1\":160,\"startData2_2\":32,\"startData2_3\":2"),
              std::string::npos);

    Result second =
        runHeadless("--data " + data + " --start play " + writeScript("again.script", "dump\n"));
    EXPECT_NE(second.out.find("\"round\":2,"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find(
                  "\"startPoint\":{\"startHeight\":160,\"createHeight\":32,\"restInterval\":2}"),
              std::string::npos);
    EXPECT_NE(second.out.find("\"position\":[224,160]"), std::string::npos);
}

}  // namespace
