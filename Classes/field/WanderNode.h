#pragma once

#include "engine/animation.h"
#include "engine/node.h"
#include "engine/sprite.h"

// One group of five cells of a wander row: a stone that slides left and right across the group
// at its own speed and bounces at the group's edges. The node's position is the centre of the
// group's middle cell at the row's bottom; the stone's centre runs between the centres of the
// group's outer cells.
class WanderNode : public eng::Node {
  public:
    static constexpr int kCellWidth = 32;

    // Builds the group `index` of `range` cells: the animated stone in a random cell, with a
    // random speed and direction, and starts it wandering.
    void createWanderNode(int range, int index);
    // One frame: the stone slides by its speed and turns at the bounds.
    void wandering(float dt);
    void startWandering();
    void stopWandering();
    // Runs the stone's two-frame animation, repeating forever.
    void runStoneAnimation();

    bool detached = false;         // out of the drawing tree and stopped: the row is far below
    eng::Sprite* stone = nullptr;  // the group's only child
    int groupIndex = 0;            // index of the group in its row
    double stoneX = 0;             // x of the stone inside the group, minX to maxX
    eng::Ptr<eng::Animation> stoneAnimation;
    int cellRange = 0;       // cells in the group
    double wanderSpeed = 0;  // 1.0 to 1.9 units per frame
    int direction = 1;       // +1 moving right, -1 moving left
    double minX = 0;         // -64 for five cells
    double maxX = 0;         // +64 for five cells
};
