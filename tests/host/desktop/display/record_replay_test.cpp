// A session of the desktop program, played through real X input (xdotool) on a virtual display
// and recorded with --record, replays in the headless runner to the same final state.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/xvfb_test.h"

extern char** environ;

namespace desktop::test {
namespace {

using namespace std::chrono_literals;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The items of a JSON object or array as raw text ("key":value for an object), split at its top
// level.
std::vector<std::string> topLevelItems(const std::string& json) {
    std::vector<std::string> items;
    int depth = 0;
    bool inString = false;
    size_t start = 1;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        if ((c == ',' && depth == 1) || depth == 0) {
            if (i > start) items.push_back(json.substr(start, i - start));
            start = i + 1;
            if (depth == 0) break;
        }
    }
    return items;
}

// A dump's sections by key, each its raw JSON value.
std::map<std::string, std::string> sections(const std::string& dump) {
    std::map<std::string, std::string> byKey;
    for (const std::string& item : topLevelItems(dump)) {
        size_t colon = item.find("\":");
        byKey[item.substr(1, colon - 1)] = item.substr(colon + 2);
    }
    return byKey;
}

// The desktop program, stopped (as by the window manager's close) when this goes.
class Program {
  public:
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), TP_DESKTOP_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~Program() { stop(); }
    bool running() const { return pid_ > 0; }
    // SDL turns SIGTERM into a quit event: the program ends as when its window is closed.
    int stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
};

class RecordReplayTest : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped()) return;
        if (std::system("command -v xdotool >/dev/null") != 0)
            GTEST_SKIP() << "xdotool is not installed (scripts/setup.sh installs it)";
        script_ = (tempDir() / "session.script").string();
    }

    // Runs xdotool with `args`, then waits `pause`.
    void xdo(const std::string& args, std::chrono::milliseconds pause = 0ms) {
        ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null").c_str()), 0) << args;
        std::this_thread::sleep_for(pause);
    }
    // The program's window, once it shows.
    void findWindow() {
        FILE* pipe = popen("timeout 30 xdotool search --sync --name Tumbleport", "r");
        ASSERT_NE(pipe, nullptr);
        char line[64] = {};
        bool found = fgets(line, sizeof line, pipe) != nullptr;
        pclose(pipe);
        ASSERT_TRUE(found) << "the window did not show";
        window_ = std::to_string(std::stol(line));
    }
    // A left click at design point (x, y) of the 960 x 640 window (twice the design size).
    void click(int x, int y, std::chrono::milliseconds pause = 400ms) {
        xdo("mousemove --window " + window_ + " " + std::to_string(2 * x) + " " +
                std::to_string(640 - 2 * y) + " click 1",
            pause);
    }

    // The runner's last dump of the recorded script.
    std::string replay() {
        std::string command = std::string(TP_HEADLESS_PROGRAM) + " '" + script_ + "' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out, last;
        char buf[4096];
        for (size_t n; pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        EXPECT_EQ(pipe ? pclose(pipe) : -1, 0);
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) last = line;
        return last;
    }

    // The desktop's final dump and the replay's agree, section by section. Two sections are
    // compared loosely: "java" is null on the desktop, whose activity carries the game's calls
    // out rather than listing them; "log" holds the desktop's own lines too (its score server,
    // its GL, its activity), so the replay's lines must appear in it in order. Request addresses
    // lead to whichever server each run would ask (the desktop's own on a free port).
    void expectSameFinalState() {
        std::string desktopDump = readFile(script_ + ".dump.json");
        ASSERT_FALSE(desktopDump.empty()) << "no final dump written";
        std::map<std::string, std::string> desktop = sections(desktopDump),
                                           replayed = sections(replay());
        ASSERT_FALSE(replayed.empty()) << readFile(script_);
        EXPECT_EQ(desktop["java"], "null");
        std::regex server("https?://[^/\"]*/");
        for (auto* dump : {&desktop, &replayed})
            (*dump)["pending"] = std::regex_replace((*dump)["pending"], server, "SERVER/");
        std::vector<std::string> desktopLog = topLevelItems(desktop["log"]);
        auto next = desktopLog.begin();
        for (const std::string& line : topLevelItems(replayed["log"])) {
            next = std::find(next, desktopLog.end(), line);
            ASSERT_NE(next, desktopLog.end()) << "log line " << line << " not on the desktop";
            ++next;
        }
        for (const auto& [key, value] : replayed) {
            if (key == "java" || key == "log") continue;
            EXPECT_EQ(desktop[key], value) << "section " << key;
        }
        EXPECT_EQ(desktop.size(), replayed.size());
    }

    std::string script_, window_;
};

// The title in a fresh store that has seen the tutorial: the nickname alert's button, the
// nickname typed into its field, a flag, the options closed, the carousel turned by keys and
// the stage entered with Enter, while the program's own score server answers the requests.
TEST_F(RecordReplayTest, TitleSessionWithTypingAndAnswersReplaysToTheSameState) {
    std::filesystem::path data = tempDir() / "data";
    std::string seedStore = std::string(TP_HEADLESS_PROGRAM) + " --data '" + data.string() +
                            "' - >/dev/null 2>&1 <<'END'\nset tutorial bool true\n"
                            "set myCoin int 7\nEND";
    ASSERT_EQ(std::system(seedStore.c_str()), 0);

    Program program({"--mute", "--seed", "5", "--data", data.string(), "--record", script_});
    ASSERT_TRUE(program.running());
    ASSERT_NO_FATAL_FAILURE(findWindow());
    std::this_thread::sleep_for(2500ms);
    click(240, 90, 1500ms);  // the alert's button opens the options
    click(310, 250, 500ms);  // the nickname field
    xdo("type --delay 80 'Ada'");
    xdo("key BackSpace", 100ms);
    xdo("type --delay 80 'a L'");
    xdo("key Return", 500ms);
    click(230, 210, 300ms);  // the flag button, then a flag
    click(350, 280, 300ms);
    click(425, 255, 1200ms);  // closes the options
    xdo("key Right", 800ms);
    xdo("key Left", 800ms);
    xdo("key Return", 4000ms);
    EXPECT_EQ(program.stop(), 0);

    std::string recorded = readFile(script_);
    for (const char* line :
         {"\nseed 5\n", "\npreset tutorial bool true\n", "\npreset myCoin int 7\n",
          "\ndown 0 240 90\n", "\ntype A", "\nerase\n", "\\x20", "\ntype \\n\n", "\ndown 1000 ",
          "\nanswer-to 1 ", "\ndump\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " not in\n" << recorded;
    expectSameFinalState();
}

// A round at once, with no seed given (the program's own is recorded): key swipes, a swipe
// with the mouse, and the time for the drill or a car to end it.
TEST_F(RecordReplayTest, RoundWithSwipesReplaysToTheSameState) {
    Program program({"--mute", "--data", (tempDir() / "data").string(), "--start", "play", "--mode",
                     "1", "--round", "1", "--record", script_});
    ASSERT_TRUE(program.running());
    ASSERT_NO_FATAL_FAILURE(findWindow());
    std::this_thread::sleep_for(1000ms);
    for (const char* key : {"Up", "Up", "Left", "Up", "Right", "KP_9", "Up"})
        xdo(std::string("key ") + key, 300ms);
    xdo("mousemove --window " + window_ + " 480 350 mousedown 1 mousemove --window " + window_ +
            " 480 300 sleep 0.05 mousemove --window " + window_ + " 480 250 mouseup 1",
        8000ms);
    EXPECT_EQ(program.stop(), 0);

    std::string recorded = readFile(script_);
    EXPECT_TRUE(std::regex_search(recorded, std::regex("\nseed -?[0-9]+\nlang [a-zA-Z_]+\nstart "
                                                       "play\nmode 1\nround 1\n")))
        << recorded;
    EXPECT_NE(recorded.find("\nmove 0 240 "), std::string::npos) << recorded;
    expectSameFinalState();
}

}  // namespace
}  // namespace desktop::test
