#pragma once

#include <string>

#include "engine/node.h"

// Base of the seven ship looks: a node that builds its own sprites and animates them.
class ShuttleParent : public eng::Node {
  public:
    // Builds the look's child sprites and starts its animation.
    virtual void createShuttle() {}
    // One step of the look's animation, run by the scheduler.
    virtual void shuttleAnimation(float dt) { (void)dt; }

  protected:
    // The counter after `counter`, back to 0 once it passes `last`.
    static int advance(int counter, int last) { return counter >= last ? 0 : counter + 1; }

    // Adds a sprite of `file` at `position` with draw order `z` (and `tag` when given).
    eng::Node* addPart(const std::string& file, eng::Vec2 position, int z, int tag = eng::kNoTag);
    void setPartVisible(int tag, bool visible);

    // Five plumes fanned out under the body, tags 1 to 5 from left to right.
    void addPlumeFan(const std::string& file);
    // One frame of the fan's 50-frame pulse sequence (plumes 1, 4, 2, 5, 3, ten frames apart).
    void runPlumeFan(int frame);
    // One frame of a plume's pulse: at frame 0 it shrinks to `startScale`, on frames 1 to 3 it
    // grows by 0.2, afterwards it keeps its size.
    void pulsePlume(int tag, int frame, float startScale);

    // One frame of the 80-frame lamp cycle: lamps tagged 6 to 9 are lit one after the other,
    // 20 frames each.
    void runLampCycle(int frame);
};
