// The desktop program as a new user meets it: no display, a demo on a machine where nobody has
// played yet, a recording that cannot be written.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/xvfb_test.h"

namespace desktop::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string err;
};

// Runs the program with `args` (shell words) after the shell's `env` words; its exit status and
// standard error.
Outcome runProgram(const std::string& env, const std::string& args, const fs::path& errFile) {
    std::string command =
        env + " " + TP_DESKTOP_PROGRAM + " " + args + " 2>'" + errFile.string() + "' >/dev/null";
    int status = std::system(command.c_str());
    std::ifstream in(errFile);
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              {std::istreambuf_iterator<char>(in), {}}};
    fs::remove(errFile);
    return o;
}

TEST(DesktopProgramTest, WithoutADisplayItSaysSoAndPointsAtTheRunner) {
    fs::path err = fs::temp_directory_path() / ("tp-nodisplay-" + std::to_string(getpid()));
    Outcome o = runProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--mute", err);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("tumbleport-headless"), std::string::npos) << o.err;
}

TEST(DesktopProgramTest, ARecordingThatCannotBeWrittenIsReportedOnce) {
    fs::path err = fs::temp_directory_path() / ("tp-record-" + std::to_string(getpid()));
    // The recording is checked before any window opens.
    Outcome o = runProgram("DISPLAY=:0", "--mute --record /nonexistent/session.script", err);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "tumbleport: --record: cannot write /nonexistent/session.script: No such file or "
              "directory\n");
}

using DesktopDemoTest = XvfbTest;

// Nobody has played yet: the demo plays with the bot's profile in a folder of its own, which
// goes at the end, rather than waiting on the options screen for a nickname.
TEST_F(DesktopDemoTest, TheBotOnAFreshMachinePlaysInATemporaryFolder) {
    fs::path home = tempDir() / "home", tmp = tempDir() / "tmp";
    fs::create_directories(tmp);
    fs::path record = tempDir() / "demo.script";
    Outcome o = runProgram("XDG_DATA_HOME='" + home.string() + "' TMPDIR='" + tmp.string() + "'",
                           "--bot --mute --seed 3 --frames 600 --record '" + record.string() + "'",
                           tempDir() / "err");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("temporary data folder with the bot's profile"), std::string::npos)
        << o.err;
    std::ifstream dump(record.string() + ".dump.json");
    std::string last{std::istreambuf_iterator<char>(dump), {}};
    EXPECT_EQ(last.find("\"scene\":\"options\""), std::string::npos) << last.substr(0, 200);
    EXPECT_NE(last.find("\"nickname\":\"bot\""), std::string::npos);
    EXPECT_FALSE(fs::exists(home)) << "the player's own folder is not touched";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the demo's folder goes at the end";
}

}  // namespace
}  // namespace desktop::test
