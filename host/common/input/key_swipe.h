#pragma once

#include <SDL_scancode.h>

#include <deque>
#include <optional>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/touch.h"

namespace hostcommon {

// The design-space direction (unit length) that a key swipes in: arrows and WASD for the four
// sides, the numeric keypad for all eight directions. None for any other key.
std::optional<eng::Vec2> swipeDirection(SDL_Scancode key);

// Plays key swipes as real touches through the director's touch dispatcher, one phase per
// logic step: began at the start point, moved `kLength` design units in the direction (or as
// far as asked), ended there; a swipe of length 0 is a tap. Swipes asked for while one is
// playing follow it in order.
class KeySwipePlayer {
  public:
    // Longer than the game's shortest swipes (30 in a round, 40 in the tutorial): a swipe of
    // exactly 40 fell short of the tutorial's by a rounding error on the diagonals.
    static constexpr float kLength = 48;
    // The shuttle's screen point, inside every band where the game judges swipes.
    static constexpr eng::Vec2 kStart{240, 144};
    // Distinct from the mouse (0) and from fingers (1 and up).
    static constexpr int kTouchId = 1000;

    void queue(eng::Vec2 direction) { queue(kStart, direction, kLength); }
    void queue(eng::Vec2 start, eng::Vec2 direction, float length) {
        pending_.push_back({start, start + direction * length});
    }
    // Sends the next phase, if any. Call once before each logic step.
    void step();
    bool idle() const { return pending_.empty() && phase_ == Phase::Idle; }

  private:
    enum class Phase { Idle, Began, Moved };
    struct Swipe {
        eng::Vec2 start, end;
    };
    std::deque<Swipe> pending_;
    Phase phase_ = Phase::Idle;
    eng::Ptr<eng::Touch> touch_;
    eng::Vec2 end_;
};

}  // namespace hostcommon
