#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <functional>
#include <map>
#include <optional>

#include "engine/geometry.h"

namespace desktop {

// Game controllers through SDL's game-controller interface, plugged in and out at any time:
// the d-pad and the left stick give one of eight directions per push, A confirms, B is the
// back key, Start pauses. D-pad buttons pressed within a few steps of each other make one
// diagonal; the stick fires when pushed past half way and again only after it has come back.
class ControllerInput {
  public:
    // Steps (1/60 s) during which d-pad presses join into one direction.
    static constexpr int kComboSteps = 4;
    static constexpr int kStickFire = 16384;  // half of the axis range
    static constexpr int kStickRest = 9830;   // under 30 %: back in the middle

    struct Actions {
        std::function<void(eng::Vec2)> direction;  // a unit vector, design space (y up)
        std::function<void()> confirm;
        std::function<void()> back;
        std::function<void()> pause;
    };

    ~ControllerInput();
    void setActions(Actions actions) { actions_ = std::move(actions); }

    // Handles one event; false when it is not a controller event.
    bool handle(const SDL_Event& event);
    // Runs before every logic step: reads the sticks (both axes of a push together) and ends
    // the d-pad's joining window.
    void step();
    size_t connected() const { return controllers_.size(); }

    // The direction of a stick at (x, y) (SDL axes, y down), snapped to 45 degrees; none in
    // the middle.
    static std::optional<eng::Vec2> stickDirection(int x, int y);
    // The direction of a set of d-pad buttons (bits 1 up, 2 down, 4 left, 8 right); none when
    // they cancel out.
    static std::optional<eng::Vec2> dpadDirection(int bits);

  private:
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    void button(const SDL_ControllerButtonEvent& e);
    void axis(const SDL_ControllerAxisEvent& e);

    struct Pad {
        SDL_GameController* controller = nullptr;
        int stickX = 0, stickY = 0;
        bool stickArmed = true;
    };
    void stickStep(Pad& pad);
    std::map<SDL_JoystickID, Pad> controllers_;
    Actions actions_;
    int dpadBits_ = 0;  // pressed during the joining window
    int comboLeft_ = 0;
};

}  // namespace desktop
