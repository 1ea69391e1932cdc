#pragma once

#include "engine/sprite.h"
#include "field/StreetParent.h"

class DBClass;
class TestProgramFunc;

// The crash-brick street (kind 8): one brittle ice barrier across the whole row. It never hits;
// the shuttle bumps it from below (the movement code bounces it and takes off the ship's brick
// power) until its life is used up, and the barrier fades with every bump.
class CrashBrickStreet : public StreetParent {
  public:
    static constexpr int kFullLife = 5;

    CrashBrickStreet();

    using StreetParent::createStreet;
    // Lays the barrier with full life across the row.
    void createStreet(int kind, int y) override;
    // The barrier's sprite, across the screen on the row's centre line, faded to its life.
    void createBrick();
    int getBrickLife() const { return brickLife; }
    // The movement code's bump: the new life, which may go to 0 or below (the barrier is gone).
    void setBrickLife(int life);
    bool bumpBarrier(int power) override;
    void describe(StreetDescription& into) const override;
    // 255 at full life, 50 less for each life lost, 0 once the life is used up.
    int getBrickOpacity() const;
    // Drops the barrier's sprite once the row is more than 300 below the shuttle.
    void checkScreenOut(float dt);
    void startCheckScreenOut();
    void stopCheckScreenOut() override;

    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    eng::Sprite* brickSprite = nullptr;  // null once dropped below the screen
    int brickLife = 0;
};
