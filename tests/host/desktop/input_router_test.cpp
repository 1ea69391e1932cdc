/*
 * Sends made-up SDL wheel events through InputRouter and checks what a delegate on the director's
 * wheel dispatcher receives. The router's mapping and the director's design and frame sizes must
 * agree before the first event goes in.
 */
#include "input_router.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/director.h"
#include "engine/wheel.h"

namespace desktop {
namespace {

struct RecordingWheel : eng::WheelDelegate {
    bool wheelScrolled(const eng::WheelEvent& event) override {
        turns.push_back(event);
        return true;
    }
    std::vector<eng::WheelEvent> turns;
};

SDL_Event wheelEvent(int x, int y, float dx, float dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.preciseX = dx;
    e.wheel.preciseY = dy;
    // The whole-number field cuts -1.5 down to -1, so the delta of -1.5 expected below can only
    // come from preciseY.
    e.wheel.y = int(dy);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

TEST(InputRouter, TheWheelTurnsAtThePointerInDesignUnits) {
    hostcommon::ViewMapping mapping(500, 250, 1000, 500, {480, 320});  // view 750 x 500 at x = 125 pixels
    eng::Director& director = eng::Director::instance();
    director.setDesignResolution({480, 320});
    director.setFrameSize(mapping.frameSize());
    InputRouter router;
    router.setMapping(mapping);
    RecordingWheel wheel;
    director.wheelDispatcher().add(&wheel, 0);

    // Window point (250, 125) is pixel (500, 250): x is (500 - 125) * 480 / 750 = 240 and y,
    // counted from the bottom, is 250 * 320 / 500 = 160.
    EXPECT_TRUE(router.handle(wheelEvent(250, 125, 0, -1.5f)));
    EXPECT_TRUE(router.handle(wheelEvent(250, 250, 2, 0)));
    // A touch screen's emulated wheel is not a wheel.
    EXPECT_TRUE(router.handle(wheelEvent(250, 125, 0, 1, SDL_TOUCH_MOUSEID)));
    // Comes before the ASSERT, which can leave the test early, because the dispatcher was given
    // the address of this local.
    director.wheelDispatcher().remove(&wheel);

    ASSERT_EQ(wheel.turns.size(), 2u);
    EXPECT_EQ(wheel.turns[0].location, eng::Vec2(240, 160));
    EXPECT_EQ(wheel.turns[0].delta, eng::Vec2(0, -1.5f));
    EXPECT_EQ(wheel.turns[1].location, eng::Vec2(240, 0));  // the view's bottom edge
    EXPECT_EQ(wheel.turns[1].delta, eng::Vec2(2, 0));
}

}  // namespace
}  // namespace desktop
