#pragma once

#include "autopilot.h"
#include "finger.h"

class MainGame;

namespace bot {

// Flies the shuttle through a round with swipes: a finger rests on the screen and, whenever
// the shuttle stands still, slides 40 units in the direction chosen.
class Pilot {
  public:
    explicit Pilot(Finger& finger) : finger_(finger) {}

    void beforeFrame(MainGame& game);
    // The hazard that touched the shuttle last.
    HitRecord lastHit() const { return lastHit_; }

  private:
    // Where the resting finger goes down, and how far a swipe slides.
    static constexpr float kRestX = 240, kRestY = 120;
    static constexpr float kSwipeLength = 40;

    // Direction bits of the swipe to make now; 0 to wait.
    int decide(MainGame& game);
    void swipe(int bits);

    Finger& finger_;
    HitRecord lastHit_;
};

}  // namespace bot
