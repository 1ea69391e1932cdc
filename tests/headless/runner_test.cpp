/*
 * Starts the headless runner as a separate process and judges it by its exit status, standard
 * output and standard error. A test writes a short script with writeScript, passes it with options
 * to runHeadless and searches the returned text for fragments of the JSON dumps. State passes
 * between runs through the folder given to --data: dataDir deletes what was there, so a test whose
 * second run must see the first one's progress calls it once and reuses the string. Result.status
 * is the raw value from pclose, so exact exit codes are read through WEXITSTATUS, while a
 * comparison with 0 works directly.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <string>

#include "engine/utf8.h"
#include "run_headless.h"

namespace {

using headless_test::dataDir;
using headless_test::Result;
using headless_test::runHeadless;
using headless_test::writeScript;

TEST(RunnerTest, SameSeedAndScriptGiveIdenticalDumps) {
    // The two runs get separate empty folders; on a shared one the second would start from what
    // the first had saved, and the dumps could differ for that reason.
    Result first = runHeadless("--seed 7 --data " + dataDir("a") + " " DEMO_SCRIPT);
    Result second = runHeadless("--seed 7 --data " + dataDir("b") + " " DEMO_SCRIPT);
    EXPECT_EQ(first.status, 0);
    // Two empty outputs would also compare equal, so the run must have printed something first.
    ASSERT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("\"frame\":163,\"scene\":\"title\""), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\"frame\":70,\"scene\":\"options\""), std::string::npos);
    EXPECT_NE(first.out.find("\"nickname\":\"Ada\",\"country\":\"ae\""), std::string::npos);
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
    // The fragment spans the whole defaults object with both braces, so a further stored key, or
    // one missing, fails the test too.
    EXPECT_NE(second.out.find("\"defaults\":{\"maxRound\":5,\"myCoin\":40,\"nickname\":\"Ada L\","
                              "\"tutorial\":true}"),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("\"round\":5,"), std::string::npos) << "maxRound sets the round";
    EXPECT_NE(second.out.find("\"coins\":40,"), std::string::npos);
    EXPECT_NE(second.out.find("\"playMode\":0,"), std::string::npos) << "the mode is per run";
}

TEST(RunnerTest, TheScreensStartAndDumpTheirObjects) {
    std::string frames = writeScript("screens.script", "frames 40\ndump\n");
    const struct {
        const char* scene;
        const char* object;
    } cases[] = {
        {"title",
         "\"title\":{\"frontType\":1,\"transitionState\":3,\"spinning\":false,\"spinCount\":0,"
         "\"spinSteps\":0,\"pendingAction\":0,\"titleY\":220,\"buttons\":[{\"type\":1,"
         "\"angle\":-100,\"zOrder\":180,\"scale\":1,\"position\":[212.2"},
        {"options",
         "\"options\":{\"slideState\":2,\"panelY\":160,\"nickname\":\"\",\"country\":\"us\","
         "\"flagListVisible\":false,\"flagListOffset\":[0,-4600],\"switches\":{\"music\":\"on\","
         "\"effects\":\"on\",\"vibration\":\"on\"}}"},
        {"tutorial",
         "\"tutorial\":{\"tutorialStep\":1,\"movesLeft\":0,\"mission\":\"Move Right\","
         "\"arrow\":\"right\",\"titleY\":312,\"missionY\":8,\"animTicks\":0,"
         "\"leftHand\":{\"position\":[80,155],\"scale\":1},"
         "\"rightHand\":{\"position\":[400,155],\"scale\":1}}"},
    };
    // The expected objects hold values after 40 frames, so a change in a screen's opening
    // animation can show up here. The title's fragment stops inside a number, "[212.2", which
    // leaves its further digits open.
    for (const auto& c : cases) {
        Result r = runHeadless("--data " + dataDir(c.scene) + " --start " + c.scene + " " + frames);
        EXPECT_EQ(r.status, 0) << c.scene;
        EXPECT_NE(r.out.find("\"scene\":\"" + std::string(c.scene) + "\""), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(c.object), std::string::npos) << r.out;
        for (const char* other : {"title", "options", "tutorial"}) {
            // One side is made a std::string so that the texts are compared; two plain char
            // pointers would be compared by address.
            if (std::string(other) == c.scene) continue;
            EXPECT_NE(r.out.find("\"" + std::string(other) + "\":null"), std::string::npos);
        }
    }
    // An unknown scene name counts as bad usage and exits with 2, whereas a malformed script exits
    // with 1, as BadUsageAndBadScriptsExitNonZero checks.
    EXPECT_EQ(WEXITSTATUS(runHeadless("--start garage " + frames).status), 2);
}

TEST(RunnerTest, ModeRoundAndAnswersWithNothingPending) {
    // An answer that no request waits for is noted in the output but is not a failure: the run
    // goes on to the dump and exits with 0.
    Result r = runHeadless("--data " + dataDir("mode") + " --mode 2 --round 3 " +
                           writeScript("answer.script", "answer-empty\ndump\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"playMode\":2,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"round\":3,"), std::string::npos);
    EXPECT_NE(r.out.find("headless: no request waits for an answer"), std::string::npos);
    EXPECT_NE(r.out.find("\"pending\":[]"), std::string::npos);
}

TEST(RunnerTest, BadUsageAndBadScriptsExitNonZero) {
    // In "--server " followed by the script, the option takes the script's path as its value,
    // which is no server address and also leaves no script to run.
    for (const char* args :
         {"", "--seed", "--seed x " DEMO_SCRIPT, "--frobnicate " DEMO_SCRIPT, "/no/such/script",
          "--server " DEMO_SCRIPT, "--server ftp://h/ " DEMO_SCRIPT})
        EXPECT_NE(runHeadless(args).status, 0) << args;
    Result r = runHeadless(writeScript("bad.script", "frames 1\nfly 2\n"));
    EXPECT_EQ(WEXITSTATUS(r.status), 1);
    EXPECT_EQ(r.out, "") << "nothing runs when a line is malformed";
}

TEST(RunnerTest, HelpGoesToStandardOutputAndMistakesToStandardError) {
    Result help = runHeadless("--help");
    EXPECT_EQ(WEXITSTATUS(help.status), 0);
    // rfind with position 0 can match at the very start alone, so this is a prefix test; the
    // checks on dumps below use the same form.
    EXPECT_EQ(help.out.rfind("usage: tumbleport-headless", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    // An ordinary file passed to --data below, so the store cannot make a folder of that path.
    std::string notAFolder = writeScript("not-a-folder", "");
    std::string dump = writeScript("dump.script", "dump\n");
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"--round 100001 " + dump, 2, "--round needs a round number from 1 to 100000"},
        {"--seed 12345678901234567890123 " + dump, 2, "--seed is out of range"},
        {testing::TempDir(), 2, "is a folder, not a script"},
        {"--data " + dataDir("lang") + " --lang xx " + dump, 0,
         "warning: unknown language 'xx' (ja, de, en, es, fr, ko or zh_CN); English is used"},
        {"--data " + notAFolder + " " + dump, 0, "store: cannot use " + notAFolder},
    };
    // Status 2 marks mistakes that stop the run before it prints anything. Status 0 marks problems
    // that are reported on standard error while the script still runs, so its dump must stand at
    // the start of standard output.
    for (const auto& c : cases) {
        Result r = runHeadless(c.args);
        EXPECT_EQ(WEXITSTATUS(r.status), c.status) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
        if (c.status == 0)
            EXPECT_EQ(r.out.rfind("{\"frame\":0,", 0), 0u) << "the dump alone: " << r.out;
        else
            EXPECT_EQ(r.out, "") << c.args;
    }
}

// Sets the store cannot keep: said once on standard error, and the run fails at its end.
TEST(RunnerTest, ALostSaveIsToldOnceAndFailsTheRun) {
    std::string notAFolder = writeScript("plain-file", "");
    // Two sets with frames between them give the store more than one occasion to report the
    // failure, which is what makes the counts of 1 below meaningful.
    Result r = runHeadless("--data " + notAFolder + " " +
                           writeScript("sets.script", "set myCoin int 5\nframes 3\n"
                                                      "set myCoin int 6\nframes 3\n"));
    EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.err;
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (size_t at = r.err.find(part); at != std::string::npos; at = r.err.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("progress cannot be saved: cannot use " + notAFolder), 1u) << r.err;
    EXPECT_EQ(count("kept in memory only"), 1u) << r.err;
}

// The first frame's mark is a reading of the monotonic clock taken while the program ran, printed
// once on standard error whatever the script steps after it; a run that steps no frame has none.
TEST(RunnerTest, TheFirstFrameClockIsPrintedOnceAtTheFirstFrame) {
    // The steady clock is comparable between processes on Linux, where it reads the system's
    // monotonic clock. The runner's printed reading must therefore fall between the two taken here
    // around the run.
    auto seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const std::string mark = "first frame: clock=";
    std::string data = dataDir("first-frame");
    std::string steps = writeScript("steps.script", "frames 2\nswipe 240 100 0 40\ndump\n");
    double before = seconds();
    Result r = runHeadless("--first-frame-clock --data " + data + " " + steps);
    double after = seconds();
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    // Frame 4 is the 2 frames stepped by the first command plus 2 taken by the swipe.
    EXPECT_EQ(r.out.rfind("{\"frame\":4,", 0), 0u) << "the dump alone on standard output";
    size_t at = r.err.find(mark);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(mark, at + 1), std::string::npos) << "once: " << r.err;
    double clock = std::stod(r.err.substr(at + mark.size()));
    EXPECT_GE(clock, before);
    EXPECT_LE(clock, after);

    Result none = runHeadless("--first-frame-clock --data " + data + " " +
                              writeScript("no-frames.script", "dump\n"));
    EXPECT_EQ(none.err.find(mark), std::string::npos) << none.err;
}

// The script's end is read after its last command, so the two marks bound the script's frames.
TEST(RunnerTest, TheEndClockFollowsTheScriptsLastCommand) {
    // Returns the number printed after the mark, or 0.0 when the mark is absent. The checks are
    // EXPECT because a failing ASSERT returns no value and cannot be used in a lambda that returns
    // a double; the final test keeps substr from being given a position computed from npos.
    auto clockAfter = [](const std::string& err, const std::string& mark) {
        size_t at = err.find(mark);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(mark, at + 1), std::string::npos) << "once: " << err;
        return at == std::string::npos ? 0.0 : std::stod(err.substr(at + mark.size()));
    };
    std::string script = writeScript("end.script", "frames 30\ndump\n");
    Result r = runHeadless("--first-frame-clock --end-clock --data " + dataDir("end-clock") + " " +
                           script);
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    EXPECT_EQ(r.out.rfind("{\"frame\":30,", 0), 0u) << "the dump alone on standard output";
    double first = clockAfter(r.err, "first frame: clock="),
           end = clockAfter(r.err, "script end: clock=");
    EXPECT_GT(end, first);
    EXPECT_LT(r.err.find("first frame:"), r.err.find("script end:"));
}

TEST(RunnerTest, NumbersOutOfRangeStopTheRunBeforeAnythingRuns) {
    // Each number lies outside its type: 1e39 is above the largest float, about 3.4e38; 1e-50 is
    // below the smallest float, about 1.4e-45; 1e-400 is below the smallest double, about
    // 4.9e-324.
    for (const char* line : {"down 1 1e39 5", "swipe 240 100 0 1e-50", "set x double 1e-400"}) {
        Result r = runHeadless("--data " + dataDir("range") + " " +
                               writeScript("range.script", "dump\n" + std::string(line) + "\n"));
        EXPECT_EQ(WEXITSTATUS(r.status), 1) << line << ": " << r.err;
        EXPECT_EQ(r.out, "") << line;
        EXPECT_NE(r.err.find("line 2: "), std::string::npos) << r.err;
    }
    // A value of its type's range that the C library would call out of range still runs.
    Result tiny = runHeadless("--data " + dataDir("tiny") + " " +
                              writeScript("tiny.script", "set myHighScore double 1e-310\ndump\n"));
    // 1e-310 is a subnormal double, below the smallest normal one of about 2.2e-308. strtod may
    // report ERANGE for such a value although it can be represented, so that error alone must not
    // reject it.
    EXPECT_EQ(tiny.status, 0) << tiny.err;
    EXPECT_NE(tiny.out.find("\"myHighScore\":1e-310"), std::string::npos) << tiny.out;
}

TEST(RunnerTest, TheDumpIsWellFormedUtf8WhateverTheStoreHolds) {
    std::string data = dataDir("utf8");
    Result r =
        runHeadless("--data " + data + " " +
                    writeScript("utf8.script", "set nickname text Ada\xff \xed\xa0\x80\ndump\n"));
    EXPECT_EQ(r.status, 0) << r.err;
    // Each invalid byte becomes its own U+FFFD, written ef bf bd. The lone ff gives one, and ed a0
    // 80, the encoding of a surrogate that UTF-8 forbids, gives three.
    EXPECT_NE(r.out.find("\"nickname\":\"Ada\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""),
              std::string::npos)
        << r.out;
    // Cleaning text that is already valid changes nothing, so equality here covers the whole dump
    // and not just the nickname.
    EXPECT_EQ(eng::text::sanitizeUtf8(r.out), r.out);
}

TEST(RunnerTest, AnIdleShuttleInRoundOneIsCaughtByTheDrillWhenTheNumbersSay) {
    // The drill starts at -232 and climbs 2 units every third frame; the check every sixth
    // frame catches the shuttle (standing at 128) once the drill is above 128 - 108 = 20: the
    // line is 22 at frame 381, so the catch comes with the check of frame 384, at line 24.
    std::string script = "frames 380\n";
    // Dumps frames 381 to 386 one by one, so the catch is pinned to a single frame. The check at
    // frame 378 comes before them and finds the line at -232 + 2 * 126 = 20, which is not yet
    // above 20.
    for (int i = 0; i < 6; ++i) script += "frames 1\ndump\n";
    Result r = runHeadless("--data " + dataDir("idle") + " --start play --mode 1 --round 1 " +
                           writeScript("idle.script", script));
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> dumps;
    // Splits the output at newlines, one dump to a line; text after the last newline would be
    // dropped.
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        dumps.push_back(r.out.substr(at, end - at));
    ASSERT_EQ(dumps.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(dumps[i].find("\"dying\":false"), std::string::npos) << i;
    // Index 3 is the fourth dump, frame 380 + 4 = 384; the three before it, frames 381 to 383,
    // must show the shuttle still alive.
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
    EXPECT_NE(first.out.find("\"scene\":\"lobby\""), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\"lastRoundResult\":1,"), std::string::npos);
    // This stored maxRound is what lets the second run below begin at round 2 without a --round
    // option.
    EXPECT_NE(first.out.find("\"maxRound\":2,"), std::string::npos);
    EXPECT_NE(first.out.find("\"startData2_1\":160,\"startData2_2\":32,\"startData2_3\":2"),
              std::string::npos);

    // Neither --mode nor --round is given, so the round and its start point have to come from the
    // data folder.
    Result second =
        runHeadless("--data " + data + " --start play " + writeScript("again.script", "dump\n"));
    EXPECT_NE(second.out.find("\"round\":2,"), std::string::npos) << second.out;
    // The three stored startData2 values return in the same order: 160 as startHeight, 32 as
    // createHeight and 2 as restInterval.
    EXPECT_NE(second.out.find(
                  "\"startPoint\":{\"startHeight\":160,\"createHeight\":32,\"restInterval\":2}"),
              std::string::npos);
    // The second coordinate equals the start height, so the stored value has placed something on
    // the field and not merely been loaded.
    EXPECT_NE(second.out.find("\"position\":[224,160]"), std::string::npos);
}

}  // namespace
