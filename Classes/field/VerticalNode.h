#pragma once

#include "engine/node.h"
#include "engine/sprite.h"

// One bit of the drill: an animated drill head that jiggles up and down by up to 10 units.
class VerticalNode : public eng::Node {
  public:
    static constexpr int kMaxVelocity = 2;
    static constexpr int kMaxOffset = 10;

    // Draws the first animation frame and the starting offset, starts animating and jiggling.
    VerticalNode();

    // Every frame: a random nudge of the velocity, then one unit of drift in its direction.
    void elevator(float dt);
    void startElevator();
    void stopElevator();

    int bitVelocity = 0;  // -2 to 2; only its sign moves the bit
    int bitOffset = 0;    // y of the sprite, -10 to 10
    eng::Sprite* bitSprite = nullptr;
    int bitPhase = 0;  // first of the four animation frames
};
