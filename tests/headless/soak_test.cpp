// The soak run of the headless runner: a short run reaches every screen, its command line, and the
// answers it gives to the game's requests.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <random>

#include "engine/store.h"
#include "online/AnswerParser.h"
#include "online/BVScore.h"
#include "run_headless.h"
#include "soak_answers.h"

namespace {

using headless_test::runHeadless;

TEST(SoakRun, AShortRunReachesEveryScreen) {
    // The folder is named by the test and passed in, so the run works in a place the test can look
    // into after the process has ended.
    std::string data = headless_test::dataDir("soak");
    auto r = runHeadless("--soak 20000 --seed 3 --data '" + data + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"frames\":20000,"), std::string::npos) << r.out;
    // The report has to say outright that memory was not judged, so that a pass here can't be read
    // as a verdict on memory use.
    EXPECT_NE(r.out.find("\"memoryJudged\":false"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"missing\":[]"), std::string::npos) << r.out;
    // Each name is matched together with its colon and frames key, so it must head its own entry
    // in the report; the word turning up elsewhere in the output would not do.
    for (const char* screen : {"title", "options", "tutorial", "lobby", "garage", "play"})
        EXPECT_NE(r.out.find("\"" + std::string(screen) + "\":{\"frames\":"), std::string::npos)
            << screen;
    // The given data folder is the game's own and stays.
    EXPECT_TRUE(std::filesystem::exists(data + "/" + eng::KeyValueStore::kFileName));
}

// Ctrl-C or SIGTERM of a long soak: it stops, removes its folder and says it was stopped.
TEST(SoakRun, AnInterruptedRunRemovesItsTemporaryFolder) {
    namespace fs = std::filesystem;
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::string tmp = headless_test::dataDir("soak-interrupted");
        fs::create_directories(tmp);
        // The frame count is so large that the signal, not the end of the run, has to stop the
        // process.
        pid_t pid = headless_test::startHeadless({"--soak", "100000000"}, tmp);
        ASSERT_GT(pid, 0);
        // The signal is held back until something appears in the folder. Sent earlier, it could
        // stop the run before there was anything to clean up, and the emptiness check below would
        // prove nothing.
        int status = headless_test::interruptWhen(pid, signal, [&] { return !fs::is_empty(tmp); });
        // This follows the shell convention for a process ended by a signal: 130 for SIGINT (2)
        // and 143 for SIGTERM (15).
        EXPECT_EQ(status, 128 + signal);
        EXPECT_TRUE(fs::is_empty(tmp));
        fs::remove_all(tmp);
    }
}

TEST(SoakRun, WithoutADataFolderItsTemporaryOneIsRemoved) {
    std::string tmp = headless_test::dataDir("soak-tmp");
    std::filesystem::create_directories(tmp);
    // Too short to reach every screen (exit status 1), long enough to use the folder.
    auto r = runHeadless("--soak 600", "TMPDIR='" + tmp + "' ");
    // The status is a raw wait status. Only a normal exit is asked for, not exit code 0, because
    // missing screens are expected in a run this short.
    EXPECT_TRUE(WIFEXITED(r.status)) << r.err;
    EXPECT_NE(r.out.find("\"frames\":600,"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST(SoakRun, BadCommandLinesNameThemselves) {
    // The argument 12x checks that trailing characters spoil a number, and the 23-digit seed, too
    // big for 64 bits, must be told apart from one that is no number at all.
    struct Case {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--soak", 2, "--soak needs a value"},
        {"--soak 0", 2, "positive frame count"},
        {"--soak 12x", 2, "positive frame count"},
        {"--soak 10 --seed q", 2, "--seed needs a whole number"},
        {"--soak 10 --seed 12345678901234567890123", 2, "--seed is out of range"},
        {"--soak 10 --mode 2", 2, "unknown option --mode"},
        {"--soak 10 --help", 0, ""},
    };
    for (const Case& c : cases) {
        auto r = runHeadless(c.args);
        EXPECT_EQ(WEXITSTATUS(r.status), c.status) << c.args;
        // An empty text is found at position 0 of any string, so the help case is in effect judged
        // by its exit status alone.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST(SoakAnswers, SoundAnswersParseAsTheGameReadsThem) {
    // One generator with a fixed seed serves every call, so the rounds draw on from each other and
    // a failure repeats on the next run.
    std::mt19937 rng(5);
    using headless::soak::answerFor;
    using headless::soak::AnswerKind;
    for (int i = 0; i < 20; ++i) {
        std::string place =
            answerFor(std::string("http://x/") + BVScore::kCommunicationPath + "abc", false,
                      AnswerKind::valid, rng);
        auto answer = string2Dictionary(place);
        for (const char* key : {"myRank", "allUser", "readyUser"})
            EXPECT_NE(answer->getAs<eng::RefString>(key), nullptr) << place;

        std::string page = answerFor(std::string("http://x/") + BVScore::kRankViewPath + "abc",
                                     true, AnswerKind::valid, rng);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(page.rfind("myRank=", 0), 0u) << page;

        std::string id = answerFor(std::string("http://x/") + BVScore::kGetIDPath, false,
                                   AnswerKind::valid, rng);
        long number = 0;  // a member number or a refusal code
        // Parsing stops at the first character that is no digit, so the end pointer must be
        // compared too: 12a would parse without an error but stop at the a.
        auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
        EXPECT_TRUE(ec == std::errc() && end == id.data() + id.size()) << id;
    }
    EXPECT_EQ(answerFor("http://x/", false, AnswerKind::empty, rng), "");
}

}  // namespace
