// What a frame costs the GL renderer in the desktop program: the --stats line, and the draw
// calls of real gameplay frames of round 128 (every street kind in the mix) as the shuttle
// climbs through a screen full of streets.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/DBClass.h"
#include "desktop_app.h"
#include "engine/director.h"
#include "field/BackIMGs.h"
#include "field/TimeLimit.h"
#include "play/MainGame.h"
#include "support/sdl_input.h"
#include "support/xvfb_test.h"

extern char** environ;

namespace desktop::test {
namespace {

// Runs the desktop program with `args`, its standard output into `out`; its exit status, or -1.
int runCapturing(const std::vector<std::string>& args, const std::filesystem::path& out) {
    std::vector<std::string> all{TP_DESKTOP_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

using StatsLineTest = XvfbTest;

// Once a second, and nothing else on standard output: the figures of the frames of that second
// (a round of play, then the lobby it ends in).
TEST_F(StatsLineTest, OnceASecondOneLineInItsExactFormat) {
    std::filesystem::path out = tempDir() / "stats.txt";
    ASSERT_EQ(
        runCapturing({"--start", "play", "--mode", "1", "--round", "128", "--stats", "--frames",
                      "900", "--seed", "5", "--mute", "--data", tempDir().string()},
                     out),
        0);
    std::ifstream in(out);
    const std::regex format(
        R"(stats: draw_calls=(\d+) quads=(\d+) uploads=\d+ frame_ms=(\d+\.\d\d) fps=(\d+\.\d))"
        R"( texture_mib=(\d+\.\d) rss_mib=(\d+\.\d))");
    int lines = 0;
    for (std::string text; std::getline(in, text); ++lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, format)) << "not a stats line: " << text;
        EXPECT_GE(std::stoi(m[1]), 1) << text;
        EXPECT_GE(std::stoi(m[2]), std::stoi(m[1])) << text;
        EXPECT_GT(std::stod(m[3]), 0) << text;
        EXPECT_GT(std::stod(m[4]), 0) << text;
        EXPECT_GT(std::stod(m[5]), 0) << text;
        EXPECT_GT(std::stod(m[6]), std::stod(m[5]) / 2) << text;
    }
    EXPECT_GE(lines, 1) << "900 frames take more than a second";
}

class GameplayFrameTest : public XvfbTest {
  protected:
    void TearDown() override {
        app_.reset();
        eng::Director::instance().end();
        DBClass::purgeSharedInstance();
        XvfbTest::TearDown();
    }
    void start() {
        Options options;
        options.mute = true;
        options.seed = 11;
        options.dataDir = tempDir().string();
        options.frames = 100000;
        app_ = std::make_unique<DesktopApp>(options);
        ASSERT_TRUE(app_->start([] {
            DBClass* store = DBClass::sharedInstance();
            store->playMode = 1;
            store->setRound(128);
            return MainGame::mainGameScene();
        }));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app_->frame();
            const eng::RenderStats& s = app_->renderer().lastFrameStats();
            mostDrawCalls_ = std::max(mostDrawCalls_, s.drawCalls);
            mostQuads_ = std::max(mostQuads_, s.quads);
        }
    }
    void up() {
        SDL_Event e = keyDownEvent(SDL_GetWindowID(app_->window().sdl()), SDL_SCANCODE_UP);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<DesktopApp> app_;
    unsigned mostDrawCalls_ = 0, mostQuads_ = 0;
};

// The shuttle climbs fifteen rows of round 128 with nothing able to hit it, so every frame is
// play: the background, the streets ahead, the shuttle, the drill and the HUD with its texts.
TEST_F(GameplayFrameTest, Round128FramesCostAtMostTenDrawCalls) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    frames(5);
    eng::Scene* scene = eng::Director::instance().currentScene();
    MainGame* game = scene ? scene->firstChildOfType<MainGame>() : nullptr;
    ASSERT_NE(game, nullptr);
    game->stopCheckBoom();
    game->stopTimeOut();
    game->field->timeLimit->stopUpper();
    float startY = DBClass::sharedInstance()->getPodP().y;
    mostDrawCalls_ = mostQuads_ = 0;  // the first frames upload the pages
    for (int move = 0; move < 15; ++move) {
        up();
        frames(20);
    }
    EXPECT_GE(DBClass::sharedInstance()->getPodP().y, startY + 10 * 32) << "it climbed";
    EXPECT_GE(mostQuads_, 60u) << "streets on the screen";
    EXPECT_GE(mostDrawCalls_, 1u);
    EXPECT_LE(mostDrawCalls_, 10u);

    // The figures over the game (F3) cost a draw call or two of their own.
    unsigned withoutFigures = app_->renderer().lastFrameStats().drawCalls;
    SDL_Event f3 = keyDownEvent(SDL_GetWindowID(app_->window().sdl()), SDL_SCANCODE_F3);
    ASSERT_EQ(SDL_PushEvent(&f3), 1);
    frames(2);
    EXPECT_LE(app_->renderer().lastFrameStats().drawCalls, withoutFigures + 2);
    EXPECT_GT(app_->renderer().lastFrameStats().quads, mostQuads_ / 2);
}

}  // namespace
}  // namespace desktop::test
