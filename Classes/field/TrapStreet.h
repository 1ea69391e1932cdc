#pragma once

#include "engine/sprite.h"
#include "field/StreetParent.h"

class DBClass;
class TestProgramFunc;

// A row with a pair of jaws housed at the screen edges (kind 5). When the shuttle reaches the
// row the jaws spring out and slide to the middle of the screen, meet after 21 frames and stay
// shut for 300 frames; while they are shut the whole row is deadly, and the movement code
// refuses moves into it. The street lives in the upper layer, which never moves sideways, so
// its x positions are screen positions.
class TrapStreet : public StreetParent {
  public:
    // Values of trapState.
    static constexpr int kTrapOpen = 1;     // open and armed
    static constexpr int kTrapClosing = 2;  // the jaws slide in
    static constexpr int kTrapShut = 4;     // the jaws have met; the row blocks and hits

    static constexpr float kLeftJawOpenX = 35;
    static constexpr float kRightJawOpenX = 445;
    static constexpr float kJawStep = 10;    // per frame while closing
    static constexpr float kJawsMetX = 245;  // the left jaw's x once the jaws have met
    static constexpr float kHitJawX = 236;   // the row hits while the left jaw is beyond it
    static constexpr int kShutFrames = 300;  // frames the jaws stay shut
    static constexpr int kLeftHousingTag = 1;
    static constexpr int kRightHousingTag = 2;
    static constexpr int kHousingZ = 1;

    TrapStreet();

    using StreetParent::createStreet;
    // Scores the row, draws the open trap and starts its cycle and its dormancy check.
    void createStreet(int kind, int y) override;
    // The two jaws at their open positions under the two housings.
    void createTrapSprite();
    // One frame of the trap's cycle: open, closing, shut.
    void activityStreet(float dt);
    void startActivityStreet();
    void stopActivityStreet();
    void pauseTimers() override { stopActivityStreet(); }
    void resumeTimers() override {
        if (!dormant) startActivityStreet();
    }
    bool closedToEntry() const override { return trapState == kTrapShut; }
    void describe(StreetDescription& into) const override;
    // 5 while the jaws are shut and the shuttle's row is within 20 of this row, wherever the
    // shuttle is sideways; else 0.
    int checkBoom() override;
    // Every 0.1 s: removes the sprites and stops the cycle while the row lies far below the
    // shuttle, and brings them back, open, when the shuttle comes near again.
    void checkScreenOut(float dt);
    void startCheckScreenOut();
    void stopCheckScreenOut() override;

    bool dormant = false;  // sprites removed and cycle stopped: the row is far below the shuttle
    int trapState = kTrapOpen;  // the movement code refuses moves into the row while kTrapShut
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    eng::Sprite* leftJaw = nullptr;   // null while dormant
    eng::Sprite* rightJaw = nullptr;  // null while dormant
    int closedTicks = 0;              // frames spent shut

  private:
    // The sounds of the trap play only while the shuttle is within two rows of it.
    bool shuttleNear(float py) const;
    void removeTrapSprite();
};
