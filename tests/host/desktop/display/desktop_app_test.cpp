/*
 * Drives the desktop application inside the test process with synthetic SDL events and checks what
 * comes out at the other end: touches and back keys on a recording layer, text in an input
 * delegate, and the state of the director, the audio and the window. A test calls start(), pushes
 * events into SDL's queue through the fixture's helpers and runs frames() before it looks at
 * results. Expected positions are in the 480 x 320 design space, whose y grows upwards while
 * window pixels count downwards.
 */
#include "desktop_app.h"

#include <SDL.h>

#include <cstring>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ime.h"
#include "engine/language.h"
#include "engine/layer.h"
#include "engine/store.h"
#include "key_swipe.h"
#include "lifecycle.h"
#include "support/sdl_input.h"
#include "support/xvfb_test.h"

namespace desktop::test {
namespace {

using namespace eng;

struct TouchEvent {
    TouchPhase phase;
    int id;
    Vec2 at;  // design units
};

class RecordingLayer : public Layer {
  public:
    RecordingLayer() {
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    void touchesBegan(const TouchList& t) override { record(TouchPhase::Began, t); }
    void touchesMoved(const TouchList& t) override { record(TouchPhase::Moved, t); }
    void touchesEnded(const TouchList& t) override { record(TouchPhase::Ended, t); }
    void touchesCancelled(const TouchList& t) override { record(TouchPhase::Cancelled, t); }
    void keyBackClicked() override { ++backKeys; }

    std::vector<TouchEvent> events;
    int backKeys = 0;

  private:
    // Copies the id and position out of the Touch during the callback, so later movement of the
    // same touch cannot alter an earlier entry. A call with two touches adds two entries.
    void record(TouchPhase phase, const TouchList& touches) {
        for (Touch* t : touches) events.push_back({phase, t->id(), t->location()});
    }
};

// Stands in for a text field. A deletion is counted and leaves typed as it is, so insertions and
// deletions can be checked separately.
class TypingDelegate : public ImeDelegate {
  public:
    void insertText(const std::string& text) override { typed += text; }
    void deleteBackward() override { ++deletes; }
    std::string typed;
    int deletes = 0;
};

// The desktop program in this process, on a virtual display, showing a layer that records
// what reaches it. Every frame runs exactly one logic step.
class DesktopAppTest : public XvfbTest {
  protected:
    // Window size, muting and frame count override the caller's options; a seed and a data folder
    // are filled in just where the test gave none. A failed ASSERT returns from start() alone, not
    // from the test, which is why the tests check HasFatalFailure() right after calling it.
    void start(int width, int height, Options options = {}) {
        options.windowWidth = width;
        options.windowHeight = height;
        options.mute = true;
        if (!options.seed) options.seed = 1;
        if (options.dataDir.empty()) options.dataDir = tempDir().string();
        options.frames = 100000;
        app_ = std::make_unique<DesktopApp>(options);
        layer_ = make<RecordingLayer>();
        ASSERT_TRUE(app_->start([this] {
            auto scene = Scene::create();
            scene->addChild(layer_.get());
            return scene;
        }));
        frames(3);  // the window's own events settle
        // Tests count events from zero, so whatever start-up recorded is dropped.
        layer_->events.clear();
    }
    void TearDown() override {
        // The input method is process-wide: a delegate left attached would carry over into the
        // next test. It is detached while the app still exists.
        if (Ime::instance().attached()) Ime::instance().detach(Ime::instance().attached());
        app_.reset();
        XvfbTest::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame();
    }
    Uint32 windowId() const { return SDL_GetWindowID(app_->window().sdl()); }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        push(keyDownEvent(windowId(), code, mod));
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId();
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        // SDL_Event is a union, and windowID and which lie at the same place in its button and
        // motion members, so a motion just needs its state and position. The state claims a held
        // left button even after a release, so a test that expects no touch then relies on the
        // release event having been noticed.
        if (type == SDL_MOUSEMOTION) {
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        }
        push(e);
    }
    // x and y are fractions of the window from its top left corner, not pixels: 0.5 in a window
    // 1000 wide is pixel 500.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = windowId();
        push(e);
    }
    void windowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = Uint8(what);
        push(e);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = windowId();
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        push(e);
    }

    std::unique_ptr<DesktopApp> app_;
    Ptr<RecordingLayer> layer_;
};

// Phases are compared as ints so that a failure prints numbers. Positions pass through float
// scaling from pixels to design units, hence the tolerance.
void expectAt(const TouchEvent& e, TouchPhase phase, int id, Vec2 at, const std::string& what) {
    EXPECT_EQ(int(e.phase), int(phase)) << what;
    EXPECT_EQ(e.id, id) << what;
    EXPECT_NEAR(e.at.x, at.x, 0.01) << what;
    EXPECT_NEAR(e.at.y, at.y, 0.01) << what;
}

TEST_F(DesktopAppTest, StartingAppliesTheSeedTheDataFolderAndTheLanguage) {
    Options options;
    options.seed = 99;
    options.dataDir = (tempDir() / "saves").string();
    options.language = "ko";
    // Takes the first number of seed 99 and so moves the generator past it. Getting the same
    // number again after start() shows that the app reseeded and that neither start-up nor the
    // first three frames drew from this generator.
    srand48(99);
    long expected = lrand48();
    start(480, 320, options);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(lrand48(), expected);
    EXPECT_EQ(KeyValueStore::instance().path(), tempDir() / "saves" / KeyValueStore::kFileName);
    EXPECT_EQ(deviceLanguage(), "ko");
}

TEST_F(DesktopAppTest, KeysPlaySwipesOfTheKeySwipeLengthInTheirDirection) {
    start(960, 640);
    ASSERT_FALSE(HasFatalFailure());
    // A diagonal swipe is as long as a straight one: each component is the length times the square
    // root of one half, so a length of 100 would give about 70.7 on both axes.
    const float l = hostcommon::KeySwipePlayer::kLength, d = l * float(M_SQRT1_2);
    const struct {
        SDL_Scancode key;
        Vec2 delta;
    } cases[] = {
        {SDL_SCANCODE_UP, {0, l}},    {SDL_SCANCODE_W, {0, l}},    {SDL_SCANCODE_KP_8, {0, l}},
        {SDL_SCANCODE_DOWN, {0, -l}}, {SDL_SCANCODE_S, {0, -l}},   {SDL_SCANCODE_KP_2, {0, -l}},
        {SDL_SCANCODE_LEFT, {-l, 0}}, {SDL_SCANCODE_A, {-l, 0}},   {SDL_SCANCODE_KP_4, {-l, 0}},
        {SDL_SCANCODE_RIGHT, {l, 0}}, {SDL_SCANCODE_D, {l, 0}},    {SDL_SCANCODE_KP_6, {l, 0}},
        {SDL_SCANCODE_KP_7, {-d, d}}, {SDL_SCANCODE_KP_9, {d, d}}, {SDL_SCANCODE_KP_1, {-d, -d}},
        {SDL_SCANCODE_KP_3, {d, -d}},
    };
    const Vec2 start{240, 144};
    for (const auto& c : cases) {
        std::string name = SDL_GetScancodeName(c.key);
        layer_->events.clear();
        key(c.key);
        frames(4);
        ASSERT_EQ(layer_->events.size(), 3u) << name;
        // The number is taken from the first event and required of the other two, so press, move
        // and release must belong to one touch.
        int id = layer_->events[0].id;
        EXPECT_NE(id, 0) << name << ": not the mouse's touch";
        expectAt(layer_->events[0], TouchPhase::Began, id, start, name + " began");
        expectAt(layer_->events[1], TouchPhase::Moved, id, start + c.delta, name + " moved");
        expectAt(layer_->events[2], TouchPhase::Ended, id, start + c.delta, name + " ended");
    }
}

TEST_F(DesktopAppTest, SwipesAskedForTogetherPlayOneAfterAnother) {
    start(960, 640);
    ASSERT_FALSE(HasFatalFailure());
    key(SDL_SCANCODE_LEFT);
    key(SDL_SCANCODE_UP);
    // Events 0 to 2 belong to the left swipe and 3 to 5 to the upward one. A second press at index
    // 3 means the first swipe had ended before the next began.
    frames(7);
    ASSERT_EQ(layer_->events.size(), 6u);
    const float length = hostcommon::KeySwipePlayer::kLength;
    EXPECT_NEAR(layer_->events[1].at.x, 240 - length, 0.01);
    EXPECT_EQ(int(layer_->events[3].phase), int(TouchPhase::Began));
    EXPECT_NEAR(layer_->events[4].at.y, 144 + length, 0.01);
}

// In a window wider than the design's aspect the view is 750 x 500 pixels, 125 from the left.
TEST_F(DesktopAppTest, TheMouseIsTouchZeroMappedThroughTheLetterbox) {
    start(1000, 500);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Director::instance().frameSize(), (Size{750, 500}));
    // The scale is 500 / 320 = 1.5625 pixels per unit. The drag to (650, 100) gives x = (650 -
    // 125) / 1.5625 = 336 and y = (500 - 100) / 1.5625 = 256.
    mouse(SDL_MOUSEBUTTONDOWN, 500, 250);
    mouse(SDL_MOUSEMOTION, 650, 100);
    mouse(SDL_MOUSEBUTTONUP, 125, 500);
    mouse(SDL_MOUSEMOTION, 400, 400);  // no button held: no touch
    frames(1);
    ASSERT_EQ(layer_->events.size(), 3u);
    expectAt(layer_->events[0], TouchPhase::Began, 0, {240, 160}, "press at the centre");
    expectAt(layer_->events[1], TouchPhase::Moved, 0, {336, 256}, "drag");
    expectAt(layer_->events[2], TouchPhase::Ended, 0, {0, 0}, "release at the view's corner");
}

TEST_F(DesktopAppTest, FingersAreTouchesOfTheirOwn) {
    start(1000, 500);
    ASSERT_FALSE(HasFatalFailure());
    finger(SDL_FINGERDOWN, 71, 0.5f, 0.5f);
    // x is 0.3125 of 1000, or pixel 312.5; less the bar of 125 that is a quarter of the view, so
    // 120 units. A quarter down from the top is three quarters up, so 240 units.
    finger(SDL_FINGERDOWN, 72, 0.125f + 0.75f * 0.25f, 0.25f);
    finger(SDL_FINGERUP, 71, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 73, 0.5f, 0.5f);  // takes the number the first finger left free
    frames(1);
    ASSERT_EQ(layer_->events.size(), 4u);
    const auto& e = layer_->events;
    expectAt(e[0], TouchPhase::Began, 1, {240, 160}, "first finger");
    expectAt(e[1], TouchPhase::Began, 2, {120, 240}, "second finger, at the same time");
    expectAt(e[2], TouchPhase::Ended, 1, {240, 160}, "first finger lifted");
    expectAt(e[3], TouchPhase::Began, 1, {240, 160}, "a new finger");
}

TEST_F(DesktopAppTest, ResizingTheWindowMovesTheView) {
    start(960, 640);
    ASSERT_FALSE(HasFatalFailure());
    SDL_SetWindowSize(app_->window().sdl(), 600, 600);
    // The window system answers a resize request in its own time, so frames run until the new size
    // arrives, for about a second at the longest.
    for (int i = 0; i < 100 && Director::instance().frameSize() != Size{600, 400}; ++i) {
        frames(1);
        SDL_Delay(10);
    }
    EXPECT_EQ(Director::instance().frameSize(), (Size{600, 400}));
    EXPECT_EQ(app_->renderer().viewport(), (PixelRect{0, 100, 600, 400}));
}

// The virtual screen is 1600 x 1200: fullscreen, the view is 1600 x 1067 with bars above and
// below.
TEST_F(DesktopAppTest, AltEnterAndF11ToggleFullscreen) {
    start(960, 640);
    ASSERT_FALSE(HasFatalFailure());
    // Returns the size last seen whether or not it is the wanted one, so a timeout shows up as a
    // failed comparison with the actual size.
    auto settle = [&](Size want) {
        for (int i = 0; i < 100 && Director::instance().frameSize() != want; ++i) {
            frames(1);
            SDL_Delay(10);
        }
        return Director::instance().frameSize();
    };
    key(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(settle({1600, 1067}), (Size{1600, 1067}));
    EXPECT_NE(SDL_GetWindowFlags(app_->window().sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // 1600 / 1.5 rounds to 1067, which leaves 133 rows for the bars; half of that, rounded down,
    // is the offset of 66.
    EXPECT_EQ(app_->renderer().viewport(), (PixelRect{0, 66, 1600, 1067}));
    key(SDL_SCANCODE_F11);
    EXPECT_EQ(settle({960, 640}), (Size{960, 640}));
    EXPECT_TRUE(layer_->events.empty()) << "Alt+Enter is no swipe and no text";
}

TEST_F(DesktopAppTest, EscapeAndBackspaceAreTheBackKey) {
    start(960, 640);
    ASSERT_FALSE(HasFatalFailure());
    key(SDL_SCANCODE_ESCAPE);
    key(SDL_SCANCODE_BACKSPACE);
    frames(1);
    EXPECT_EQ(layer_->backKeys, 2);
}

TEST_F(DesktopAppTest, AnAttachedTextFieldTakesTheKeyboard) {
    start(960, 640);
    ASSERT_FALSE(HasFatalFailure());
    TypingDelegate field;
    Ime::instance().attach(&field);
    frames(1);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // A real key press yields both a text event and a key event. The letter must come from the
    // first, and the second must not start a swipe.
    text("w");
    key(SDL_SCANCODE_W);  // a letter, not a swipe
    text("\xC3\xA9");
    key(SDL_SCANCODE_BACKSPACE);  // deletes, not back
    key(SDL_SCANCODE_RETURN);
    // As many frames as a swipe gets in the key test, so one started by mistake would show.
    frames(4);
    EXPECT_EQ(field.typed, "w\xC3\xA9\n");
    EXPECT_EQ(field.deletes, 1);
    EXPECT_EQ(layer_->backKeys, 0);
    EXPECT_TRUE(layer_->events.empty());

    // The delegate is a local and must be detached before it goes out of scope. From here
    // Backspace is the back key again.
    Ime::instance().detach(&field);
    frames(1);
    EXPECT_FALSE(SDL_IsTextInputActive());
    text("x");  // typed with no field attached: dropped
    key(SDL_SCANCODE_BACKSPACE);
    frames(1);
    EXPECT_EQ(field.typed, "w\xC3\xA9\n");
    EXPECT_EQ(layer_->backKeys, 1);
}

TEST_F(DesktopAppTest, LosingFocusPausesTheDirectorAndTheMusicUntilItComesBack) {
    start(960, 640);
    ASSERT_FALSE(HasFatalFailure());
    audio().playMusic("back_peace.m4a", true);
    ASSERT_NE(recordingAudio(), nullptr);
    recordingAudio()->takeCalls();

    mouse(SDL_MOUSEBUTTONDOWN, 480, 320);
    // The press is still held when focus goes, and its release may never reach this window, so the
    // touch has to end as cancelled.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_FALSE(audio().isMusicPlaying());
    ASSERT_EQ(layer_->events.size(), 2u);
    EXPECT_EQ(int(layer_->events[1].phase), int(TouchPhase::Cancelled)) << "a drag ends";

    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(DesktopAppTest, FocusLossAndMinimisingTogetherLeaveTheScreenOnce) {
    start(960, 640);
    ASSERT_FALSE(HasFatalFailure());
    int left = 0, back = 0;
    lifecycle().didEnterBackground = [&] { ++left; };
    lifecycle().willEnterForeground = [&] { ++back; };
    // Focus loss and minimising are two reasons for one absence: the first counts, the second adds
    // nothing. Restoring removes one reason, and the return waits until focus is back too.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    frames(1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(back, 0) << "still without focus";
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_EQ(back, 1);
}

}  // namespace
}  // namespace desktop::test
