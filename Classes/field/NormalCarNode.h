#pragma once

#include "engine/animation.h"
#include "engine/node.h"
#include "engine/sprite.h"

// One hazard or item box of a sliding row: a stone, a meteor, a door brick, an item or the mystery
// box. The node's position is the centre of its slot; its only child is the picture.
class NormalCarNode : public eng::Node {
  public:
    static constexpr int kItemFirst = 101;
    static constexpr int kItemLast = 110;
    static constexpr int kMysteryBox = 199;

    // Builds the look of `type`: 1 a stone, 2 the brick, 3 to 6 the animated meteor sheets,
    // 101 to 110 an item box, 199 the mystery box. Draws the spin and bob phase.
    void createObstacle(int type);
    // Runs the frame animation on the picture, repeating forever (types 3 to 6, 101 to 110, 199).
    void runAnimation();

    // Turns by spinStep every 0.1 s; items never spin, so both do nothing for types above 100.
    void rotateStone(float dt);
    void startRotateStone();
    void stopRotateStone();
    // Bobs up or down by one unit every half second, never more than one unit from home.
    void movingStone(float dt);
    void startMovingStone();
    void stopMovingStone();
    void stoneSetPosition(eng::Vec2 p);
    // The unnarrowed hit box: (x - 16, y - 16) with the size of the picture's image rectangle.
    eng::Rect getObstacleRect() const;

    bool isItemBox() const { return obstacleType >= kItemFirst && obstacleType <= kItemLast; }

    int obstacleType = 0;
    eng::Vec2 homePosition;  // centre of the bobbing range
    bool detached = false;   // out of the drawing tree, still in its street's map and hit test
    eng::Sprite* sprite = nullptr;
    eng::Ptr<eng::Animation> animation;  // null for the still types 1 and 2
    int spinStep = 0;                    // degrees per 0.1 s, -2 to 2
    int bobTicks = 0;                    // 0.1 s ticks since the last bob step

  private:
    void buildLook(int type);
};
