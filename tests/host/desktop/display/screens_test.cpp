// The game's screens in the desktop program, in this process on a virtual display: what the
// title, the open flag list and the lobby look like, the keys and controller buttons on the title
// and in the lobby, and the garage's list under the mouse.
#include <SDL.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "app/DBClass.h"
#include "desktop_app.h"
#include "engine/director.h"
#include "engine/texture.h"
#include "play/MainGame.h"
#include "screens/OptionSetting.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "session_recorder.h"
#include "support/sdl_input.h"
#include "support/xvfb_test.h"
#include "widgets/TestLayerMaskDrag.h"

namespace desktop::test {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + x) * 4]; }
};

// Counts over the rectangle [x0, x1) x [y0, y1) of a picture (rows from the top).
struct Census {
    size_t lit = 0, whiteish = 0, pixels = 0;
    std::set<uint32_t> colours;
};
Census census(const Picture& p, int x0, int y0, int x1, int y1) {
    Census c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* px = p.at(x, y);
            c.colours.insert(uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2]);
            c.lit += px[0] + px[1] + px[2] > 60;
            c.whiteish += px[0] > 200 && px[1] > 200 && px[2] > 200;
            ++c.pixels;
        }
    return c;
}

class ScreensTest : public XvfbTest {
  protected:
    static constexpr int kWidth = 960, kHeight = 640;  // twice the design size

    // The program showing `scene`'s kind of screen; a player with a nickname and a country, so
    // the title asks for nothing.
    void start(eng::Ptr<eng::Scene> (*factory)(), const std::string& screenshot = "",
               int frames = 100000) {
        Options options;
        options.windowWidth = kWidth;
        options.windowHeight = kHeight;
        options.mute = true;
        options.seed = 3;
        options.dataDir = tempDir().string();
        options.frames = frames;
        options.screenshotFile = screenshot;
        app_ = std::make_unique<DesktopApp>(options);
        ASSERT_TRUE(app_->start([factory] {
            DBClass* store = DBClass::sharedInstance();
            store->userDefaults->setString("nickname", "Ada");
            store->userDefaults->setString("country", "jp");
            store->userDefaults->flush();
            return factory();
        }));
    }
    void TearDown() override {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        app_.reset();
        eng::Director::instance().end();
        DBClass::purgeSharedInstance();
        XvfbTest::TearDown();
    }
    // Runs display frames until the program stops (at most `limit`).
    void runOut(int limit = 1000) {
        for (int i = 0; i < limit && app_->frame(); ++i) {
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame();
    }
    Uint32 windowId() const { return SDL_GetWindowID(app_->window().sdl()); }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Scancode code) { push(keyDownEvent(windowId(), code)); }
    // A click at a design point.
    void click(eng::Vec2 design) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(design.x * 2);
            e.button.y = int(kHeight - design.y * 2);
            push(e);
        }
    }
    static Picture read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        Picture p;
        EXPECT_TRUE(eng::decodePng(bytes, p.width, p.height, p.rgba)) << file;
        return p;
    }
    template <class T>
    static T* running() {
        eng::Scene* scene = eng::Director::instance().currentScene();
        return scene ? scene->firstChildOfType<T>() : nullptr;
    }

    // SDL's virtual joystick, as a game controller plugged in now.
    void plugInController() {
        device_ = attachVirtualController();
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);
        frames(2);
    }
    // A press and release, a frame each, then a frame for what it started.
    void press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
        frames(1);
        SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED);
        frames(2);
    }

    std::unique_ptr<DesktopApp> app_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(ScreensTest, TheTitleShowsItsPictureAndTheCarouselOnTheStars) {
    std::string file = (tempDir() / "title.png").string();
    start(StartMenu::startScene, file, 20);
    runOut();
    Picture p = read(file);
    ASSERT_EQ(p.width, kWidth);
    // The title picture (design 60..420 x 160..280) and the carousel's band below it.
    Census title = census(p, 120, 80, 840, 320);
    EXPECT_GE(title.colours.size(), 300u);
    EXPECT_GE(title.lit, title.pixels / 3);
    Census front = census(p, 330, 440, 520, 630);  // the front button around (212, 50)
    EXPECT_GE(front.lit, front.pixels / 2);
    EXPECT_GE(front.colours.size(), 100u);
    Census whole = census(p, 0, 0, kWidth, kHeight);
    EXPECT_GE(whole.colours.size(), 1000u);
}

TEST_F(ScreensTest, TheOpenFlagListShowsWhiteRowsOfFlags) {
    std::string file = (tempDir() / "flags.png").string();
    start(OptionSetting::optionScene, file, 60);
    frames(40);  // the panel is up
    click({230, 210});
    runOut();
    OptionSetting* options = running<OptionSetting>();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->flagList->isVisible());
    Picture p = read(file);
    // The list's window: design (20, 20) to (460, 300) on the panel.
    Census list = census(p, 40, 40, 920, 600);
    EXPECT_GE(list.whiteish, list.pixels / 2) << "the paper of the entries";
    EXPECT_GE(list.colours.size(), 200u) << "the flags and their codes";
    // Outside the window (the panel's border) nothing of the list is drawn.
    Census border = census(p, 0, 0, kWidth, 30);
    EXPECT_LT(border.whiteish, border.pixels / 4);
}

TEST_F(ScreensTest, KeysTurnTheCarouselAndEnterTapsTheFrontButton) {
    start(StartMenu::startScene);
    frames(3);
    StartMenu* title = running<StartMenu>();
    ASSERT_NE(title, nullptr);
    key(SDL_SCANCODE_LEFT);
    frames(50);
    EXPECT_EQ(title->frontType, 2) << "a quarter turn to the left";
    key(SDL_SCANCODE_RIGHT);
    frames(50);
    key(SDL_SCANCODE_RIGHT);
    frames(50);
    EXPECT_EQ(title->frontType, 4);
    EXPECT_EQ(title->buttonOfType(4)->angle, -101);
    key(SDL_SCANCODE_SPACE);
    frames(5);
    EXPECT_NE(running<OptionSetting>(), nullptr) << "the options were at the front";
}

TEST_F(ScreensTest, AControllerPluggedInLaterTurnsTheCarouselAndAsksToExit) {
    start(StartMenu::startScene);
    frames(3);
    plugInController();
    StartMenu* title = running<StartMenu>();
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    frames(50);
    EXPECT_EQ(title->frontType, 4) << "a quarter turn to the right";
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(title->backKeyArmed) << "B asked the exit question";
}

TEST_F(ScreensTest, StartPausesAndResumesARound) {
    start(MainGame::mainGameScene);
    frames(3);
    plugInController();
    DBClass* store = DBClass::sharedInstance();
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(store->paused);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(store->paused);
}

TEST_F(ScreensTest, ARecordedSessionNotesTheHudPauseAndResumeOfStart) {
    start(MainGame::mainGameScene);
    frames(3);
    plugInController();
    std::string path = (tempDir() / "session.script").string();
    std::unique_ptr<SessionRecorder> recorder = SessionRecorder::create(path);
    ASSERT_NE(recorder, nullptr);
    recorder->start(Options{});
    press(SDL_CONTROLLER_BUTTON_START);
    press(SDL_CONTROLLER_BUTTON_START);
    recorder.reset();
    std::ifstream in(path);
    std::string script{std::istreambuf_iterator<char>(in), {}};
    size_t pause = script.find("hud-pause"), resume = script.find("hud-resume");
    ASSERT_NE(pause, std::string::npos) << script;
    ASSERT_NE(resume, std::string::npos) << script;
    EXPECT_LT(pause, resume) << script;
}

// A new run in the lobby, with three rounds reached.
eng::Ptr<eng::Scene> lobbyOfRound3(int mode) {
    DBClass* store = DBClass::sharedInstance();
    store->maxRound = 3;
    store->playMode = mode;
    store->lastRoundResult = 0;
    return SpaceStation::spaceStationScene();
}

TEST_F(ScreensTest, TheStageLobbyDocksAndItsKeysTurnTheRoundAndTheShipList) {
    std::string file = (tempDir() / "lobby.png").string();
    start([] { return lobbyOfRound3(1); }, file, 310);
    frames(300);
    SpaceStation* lobby = running<SpaceStation>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->stationState, SpaceStation::kChoosing);
    EXPECT_EQ(lobby->selectedRound, 3);
    key(SDL_SCANCODE_RIGHT);
    frames(3);
    EXPECT_EQ(lobby->selectedRound, 1) << "past the highest round comes the first";
    key(SDL_SCANCODE_LEFT);
    frames(3);
    EXPECT_EQ(lobby->selectedRound, 3);
    push(keyDownEvent(windowId(), SDL_SCANCODE_RIGHT, KMOD_LSHIFT));
    frames(4);  // the last frame writes the screenshot

    // The docked halves of the dropship with their panels, the shuttle between them.
    Picture p = read(file);
    Census left = census(p, 20, 120, 400, 560);
    EXPECT_GE(left.colours.size(), 500u);
    EXPECT_GE(left.lit, left.pixels * 3 / 4);
    Census right = census(p, 560, 120, 940, 560);
    EXPECT_GE(right.colours.size(), 500u);
    Census shuttle = census(p, 440, 290, 520, 380);
    EXPECT_GE(shuttle.colours.size(), 50u);

    EXPECT_EQ(lobby->shipScroller->getContentOffset().x, -130) << "Shift turns the ship list";
    key(SDL_SCANCODE_RETURN);
    frames(3);
    EXPECT_EQ(lobby->stationState, SpaceStation::kUndocking) << "Enter pressed start";
    EXPECT_EQ(DBClass::sharedInstance()->round, 3);
}

TEST_F(ScreensTest, TheGaragesShipListDragsGlidesAndTurnsWithTheWheel) {
    start([] { return lobbyOfRound3(2); });
    frames(300);
    SpaceStation* lobby = running<SpaceStation>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->stationState, SpaceStation::kChoosing);
    // The garage button on the right dropship half.
    click(lobby->dropshipRight->convertToWorldSpace({111, 85}));
    frames(130);
    ASSERT_EQ(lobby->stationState, SpaceStation::kGarageOpen);
    TestLayerMaskDrag* list = lobby->shipScroller;

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = windowId();
    wheel.wheel.y = -1;  // towards the player: what lies to the right
    wheel.wheel.preciseY = -1;
    wheel.wheel.mouseX = 480;
    wheel.wheel.mouseY = 320;
    push(wheel);
    frames(2);
    EXPECT_EQ(list->getContentOffset().x, -TestLayerMaskDrag::kWheelStep);

    // A drag to the left from between two cards, released while moving: the list glides on.
    auto mouse = [&](Uint32 type, float x) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = e.motion.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = e.motion.x = int(x * 2);
        e.button.y = e.motion.y = int(kHeight - 150 * 2);
        push(e);
        frames(1);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 400);
    for (float x = 390; x >= 300; x -= 10) mouse(SDL_MOUSEMOTION, x);
    float released = list->getContentOffset().x;
    EXPECT_LT(released, -TestLayerMaskDrag::kWheelStep - 50);
    mouse(SDL_MOUSEBUTTONUP, 300);
    frames(10);
    EXPECT_LT(list->getContentOffset().x, released) << "it glides on";
    EXPECT_EQ(lobby->stationState, SpaceStation::kGarageOpen) << "a drag selects no card";
}

}  // namespace
}  // namespace desktop::test
