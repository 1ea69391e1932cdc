#pragma once

#include "autopilot.h"
#include "finger.h"
#include "observer.h"
#include "planner.h"

class MainGame;

namespace bot {

// Flies the shuttle through a round with swipes: a finger rests on the screen and, whenever
// the shuttle stands still, slides 40 units in the direction chosen.
class Pilot {
  public:
    explicit Pilot(Finger& finger) : finger_(finger) {}

    // Looks at the round; when `act`, also swipes if the shuttle stands still.
    void beforeFrame(MainGame& game, bool act);
    // The hazard that touched the shuttle last.
    HitRecord lastHit() const { return lastHit_; }

  private:
    // Where the resting finger goes down, and how far a swipe slides.
    static constexpr float kRestX = 240, kRestY = 120;
    static constexpr float kSwipeLength = 40;
    // Frames a decision to wait stands before the bot thinks again.
    static constexpr int kWaitHold = 1;

    void swipe(int bits);

    Finger& finger_;
    Observer observer_;
    Planner planner_;
    HitRecord lastHit_;
    int waitHeld_ = 0;
};

}  // namespace bot
