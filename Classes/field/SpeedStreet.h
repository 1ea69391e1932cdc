#pragma once

#include "engine/geometry.h"
#include "field/NormalCarNode.h"
#include "field/StreetParent.h"

class DBClass;
class TestProgramFunc;

// A row crossed by one very fast meteor (built as kind 3, carries kind 7). The meteor races
// through the row at 10 units a frame, wraps round out of sight 500 beyond the shuttle, and
// whooshes as it comes into view near the shuttle. Its hit box is a 27 x 27 square at its head.
class SpeedStreet : public StreetParent {
  public:
    static constexpr double kCarSpeed = 10;
    static constexpr int kRightward = 1;
    static constexpr int kLeftward = 2;
    static constexpr double kHitMargin = 5;
    static constexpr float kCarBoxSize = 27;

    SpeedStreet();

    using StreetParent::createStreet;
    // Picks the direction and look of the meteor, places it near the shuttle and starts it.
    void createStreet(int kind, int y) override;
    // One frame of the meteor: moves it, wraps it round, whooshes on its approach.
    void moveCar(float dt);
    void startMovingCar();
    void stopMovingCar();
    void pauseTimers() override { stopMovingCar(); }
    void resumeTimers() override {
        if (car && !car->detached) startMovingCar();
    }
    void stopSliding() override { stopMovingCar(); }
    void describe(StreetDescription& into) const override;
    // Takes the meteor out of the drawing tree while the row lies far below the shuttle and
    // brings it back when the shuttle comes near again.
    void checkScreenOut(float dt);
    void startCheckScreenOut();
    void stopCheckScreenOut() override;
    // The meteor's hit box in field coordinates.
    eng::Rect carRect() const;
    // 7 when the shuttle touches the meteor's hit box, else 0.
    int checkBoom() override;

    eng::Ptr<NormalCarNode> car;  // the meteor, the street's only child while attached
    double carSpeed = 0;          // units per frame, +10 or -10
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    int carDirection = 0;     // kRightward or kLeftward
    bool soundArmed = false;  // the whoosh may play on the meteor's next approach
};
