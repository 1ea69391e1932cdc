// tumbleport-headless --bot: the autopilot's run from the command line, and its JSON lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bot_run.h"
#include "run_headless.h"

namespace {

using headless_test::Result;
using headless_test::runHeadless;

// One line of the run's output, field by field in the order the line must give them.
const std::regex kLine(
    R"(\{"seed":(\d+),"mode":([12]),"round":(\d+),"cleared":(true|false),"frames":(\d+),)"
    R"("seconds":([0-9.e+-]+),"livesLost":(\d+),"coins":(\d+),"score":(\d+),)"
    R"("hits":\[((\{"kind":\d+,"code":\d+\})(,\{"kind":\d+,"code":\d+\})*)?\],)"
    R"("death":(null|\{"cause":"drill"\}|\{"cause":"hit","kind":\d+,"code":\d+\})\})");

// A newline at the end adds no empty last line, so the size is the number of lines the run
// printed; an empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(BotRunTest, RoundLinesFollowTheContract) {
    bot::RoundOutcome cleared;
    cleared.mode = 1;
    cleared.round = 3;
    cleared.cleared = true;
    // At 60 frames a second, 90 frames are the 1.5 seconds expected below. The next two outcomes
    // start as copies, so frames, coins and round carry over to them unless they are set again.
    cleared.frames = 90;
    cleared.coins = 2;
    bot::RoundOutcome drill = cleared;
    drill.cleared = false;
    drill.deathCause = "drill";
    drill.hits = {{1, 1}};
    drill.livesLost = 1;
    bot::RoundOutcome hit = drill;
    hit.mode = 2;
    hit.score = 1234;
    hit.deathCause = "hit";
    hit.hits = {{1, 1}, {7, 7}};
    // The death's hit is a field of its own beside the list of hits; here it repeats the last of
    // them, and the line must show both.
    hit.deathHit = {7, 7};
    const struct {
        const bot::RoundOutcome& round;
        const char* line;
    } cases[] = {
        {cleared,
         R"({"seed":9,"mode":1,"round":3,"cleared":true,"frames":90,"seconds":1.5,"livesLost":0,)"
         R"("coins":2,"score":0,"hits":[],"death":null})"},
        {drill,
         R"({"seed":9,"mode":1,"round":3,"cleared":false,"frames":90,"seconds":1.5,"livesLost":1,)"
         R"("coins":2,"score":0,"hits":[{"kind":1,"code":1}],"death":{"cause":"drill"}})"},
        {hit,
         R"({"seed":9,"mode":2,"round":3,"cleared":false,"frames":90,"seconds":1.5,"livesLost":1,)"
         R"("coins":2,"score":1234,"hits":[{"kind":1,"code":1},{"kind":7,"code":7}],)"
         R"("death":{"cause":"hit","kind":7,"code":7}})"},
    };
    for (const auto& c : cases) {
        std::string line = headless::outcomeJson(9, c.round);
        EXPECT_EQ(line, c.line);
        // The pattern is checked against lines known in full, because the test of a real run
        // relies on it alone for the form of its output.
        EXPECT_TRUE(std::regex_match(line, kLine)) << line;
    }
}

// Two rounds from the lobby of a new stage run, in a temporary folder of the run's own: the first
// is stage round 1, which the bot clears; one line each, and the folder is gone afterwards.
TEST(BotRunTest, PlaysTwoRoundsFromTheLobbyAndClearsTheFirst) {
    std::filesystem::path tmp = headless_test::testPath("bot-tmp");
    std::filesystem::remove_all(tmp);
    std::filesystem::create_directories(tmp);
    // The runner is started through a shell that inherits this environment, so its temporary
    // folder is made under tmp, where the loop below can look for leftovers.
    setenv("TMPDIR", tmp.c_str(), 1);
    Result r = runHeadless("--bot --rounds 2 --seed 4");
    unsetenv("TMPDIR");
    ASSERT_EQ(r.status, 0) << r.err;
    // The check goes by the prefix of the names and does not ask for an empty folder, so other
    // files there do not fail it.
    for (const auto& entry : std::filesystem::directory_iterator(tmp))
        EXPECT_NE(entry.path().filename().string().rfind("tumbleport-bot-", 0), 0u)
            << "the run's data folder is removed: " << entry.path();
    std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    std::smatch m;
    for (const std::string& line : out) {
        // The match holds iterators into the line instead of copies, so it needs a string that
        // outlives it; here that is the element of out.
        ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
        EXPECT_EQ(m[1], "4");
        EXPECT_EQ(m[2], "1");
        // Groups 5 and 6 are the frames and the seconds. The comparison allows a few units in the
        // last place, so the seconds must be printed with nearly full double precision.
        EXPECT_DOUBLE_EQ(std::stod(m[6]), std::stod(m[5]) / 60.0) << "seconds are frames / 60";
        // Group 13 is the death, since the list of hits takes groups 10 to 12. A group added to
        // the pattern before it would shift this index.
        EXPECT_EQ(m[4] == "true", m[13] == "null") << "a death exactly when not cleared";
    }
    // After the loop, m describes the last line, so the first one is matched again.
    ASSERT_TRUE(std::regex_match(out[0], m, kLine));
    EXPECT_EQ(m[3], "1");
    EXPECT_EQ(m[4], "true") << out[0];
}

TEST(BotRunTest, HelpAndBadUsage) {
    Result help = runHeadless("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--bot"), std::string::npos);
    EXPECT_NE(help.out.find("--rounds"), std::string::npos);

    Result noRounds = runHeadless("--bot --rounds 0");
    // The status is what pclose returned, an encoded wait status, so the exit code 2 has to be
    // unpacked before it is compared.
    EXPECT_EQ(WEXITSTATUS(noRounds.status), 2);
    EXPECT_NE(noRounds.err.find("--rounds"), std::string::npos) << noRounds.err;
    // DEMO_SCRIPT is a string literal joined to the option at compile time. The bot and a script
    // exclude each other, and the error must name the option.
    Result withScript = runHeadless("--bot " DEMO_SCRIPT);
    EXPECT_EQ(WEXITSTATUS(withScript.status), 2);
    EXPECT_NE(withScript.err.find("--bot"), std::string::npos) << withScript.err;
    EXPECT_TRUE(withScript.out.empty());
}

}  // namespace
