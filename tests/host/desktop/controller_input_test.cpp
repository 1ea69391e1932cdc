/*
 * Checks how controller input becomes directions and actions. The direction functions are tested
 * directly with numbers; the rest drives a virtual SDL controller, whose state changes become SDL
 * events that pump passes to the input, while step moves its timing on. The callbacks write each
 * action into one list, so the test checks both what fired and in which order.
 */
#include "controller_input.h"

#include "support/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace desktop {
namespace {

// Each part of a unit vector on the diagonal, about 0.7071.
constexpr float kD = float(M_SQRT1_2);

TEST(ControllerInputTest, StickAndDpadGiveEightDirections) {
    // SDL's y is turned over, so -32768 means up. A push of 9000 is too weak to count, and
    // directions snap to the nearest eighth of a circle: (-20000, 18000) is 42 degrees below left
    // and becomes the diagonal.
    const struct {
        int x, y;  // SDL axes: y grows downwards
        std::optional<eng::Vec2> direction;
    } sticks[] = {
        {0, 0, std::nullopt},
        {9000, 0, std::nullopt},
        {32767, 0, eng::Vec2{1, 0}},
        {0, -32768, eng::Vec2{0, 1}},
        {-20000, 0, eng::Vec2{-1, 0}},
        {0, 20000, eng::Vec2{0, -1}},
        {20000, -20000, eng::Vec2{kD, kD}},
        {-20000, 18000, eng::Vec2{-kD, -kD}},
        {30000, -9000, eng::Vec2{1, 0}},  // 17 degrees up: still right
    };
    for (const auto& s : sticks) {
        auto got = ControllerInput::stickDirection(s.x, s.y);
        ASSERT_EQ(got.has_value(), s.direction.has_value()) << s.x << "," << s.y;
        if (!got) continue;
        EXPECT_NEAR(got->x, s.direction->x, 1e-6) << s.x << "," << s.y;
        EXPECT_NEAR(got->y, s.direction->y, 1e-6) << s.x << "," << s.y;
    }
    // The bits 1, 2, 4 and 8 are up, down, left and right. Left and right together cancel out and
    // give no direction.
    EXPECT_EQ(ControllerInput::dpadDirection(1 | 8), (eng::Vec2{kD, kD}));
    EXPECT_EQ(ControllerInput::dpadDirection(2), (eng::Vec2{0, -1}));
    EXPECT_EQ(ControllerInput::dpadDirection(4 | 8), std::nullopt);
}

// A controller made by SDL's virtual joystick, plugged in while the input runs.
class VirtualControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        input.setActions({
            [this](eng::Vec2 d) { actions.push_back(name(d)); },
            [this] { actions.push_back("confirm"); },
            [this] { actions.push_back("back"); },
            [this] { actions.push_back("pause"); },
        });
    }
    // The device is closed before it is detached, and the last pump lets the input see the removal
    // while SDL is still running.
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        pump();
        SDL_Quit();
    }
    // Writes tenths, rounded, so a diagonal of 0.7071 reads as 7 and the lists compare as plain
    // text.
    static std::string name(eng::Vec2 d) {
        return "(" + std::to_string(int(std::lround(d.x * 10))) + "," +
               std::to_string(int(std::lround(d.y * 10))) + ")";
    }
    void plugIn() {
        device = test::attachVirtualController();
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // Delivers the event by which the input learns of the new controller.
        pump();
    }
    // Lets SDL read the virtual device and hands its events to the input.
    void pump() {
        SDL_Event event;
        SDL_PumpEvents();
        while (SDL_PollEvent(&event)) input.handle(event);
    }
    // Pumps after each change, because SDL reports the state it finds when it reads the device; a
    // press and release set in a row would go unseen.
    void press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
        pump();
        SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
        pump();
    }
    // Both axes are set before the pump, so a diagonal push is complete when the step looks at it.
    void stick(Sint16 x, Sint16 y) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, y);
        pump();
        steps(1);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) input.step();
    }

    ControllerInput input;
    std::vector<std::string> actions;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualControllerTest, PluggedInAtAnyTimeItsButtonsAndStickAct) {
    EXPECT_EQ(input.connected(), 0u);
    plugIn();
    ASSERT_EQ(input.connected(), 1u);

    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_B);
    press(SDL_CONTROLLER_BUTTON_START);
    // Up and right within the joining window make one diagonal.
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    steps(1);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // Waiting out the whole window keeps the next press, Down, from joining Right.
    steps(ControllerInput::kComboSteps);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    steps(ControllerInput::kComboSteps);
    // The stick fires once per push, and again after it has come back.
    stick(-32768, 0);
    // Still a push to the left, so it adds nothing; the return to the centre makes the stick ready
    // for the next one.
    stick(-32000, 2000);
    stick(0, 0);
    stick(-23000, -23000);
    EXPECT_EQ(actions, (std::vector<std::string>{"confirm", "back", "pause", "(7,7)", "(0,-10)",
                                                 "(-10,0)", "(-7,7)"}));

    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    device = -1;
    pump();
    EXPECT_EQ(input.connected(), 0u);
}

}  // namespace
}  // namespace desktop
