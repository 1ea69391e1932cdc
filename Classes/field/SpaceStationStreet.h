#pragma once

#include "engine/sprite.h"
#include "field/StreetParent.h"

class DBClass;
class TestProgramFunc;

// The last street of a round (kind 99): the docking row of the space station, with its spinning
// landing ring and the two docking robots parked at the screen edges. It holds no hazard and
// scores nothing; it carries the create height and rest interval the next round starts from.
// It lives in the upper layer, which never moves sideways, so its x positions are screen
// positions.
class SpaceStationStreet : public StreetParent {
  public:
    // The next round's create height lies this far below the station row.
    static constexpr int kNextCreateBelow = 128;
    // Tags of the street's children.
    static constexpr int kRobot1Tag = 1;
    static constexpr int kRobot2Tag = 2;
    static constexpr int kOuterRingTag = 50;
    static constexpr int kInnerRingTag = 51;
    static constexpr int kYellowTag = 53;
    // Tags of a robot's arm in its body, and of the fingers in the arm.
    static constexpr int kArmTag = 5;
    static constexpr int kFingerTag = 1;
    static constexpr int kFinger2Tag = 2;

    SpaceStationStreet();

    using StreetParent::createStreet;
    // The station row at `y`; `nextInterval` is the next round's rest interval. Draws the
    // station and starts the ring's spin.
    void createStreet(int kind, int y, int nextInterval) override;
    // The rings, the yellow marker and the two parked robots.
    void createSprites();
    // Every frame: the outer ring turns one degree clockwise, the inner one anticlockwise.
    void bluezoneSpin(float dt);

    int nextCreateHeight = 0;  // the next round's create height: the station row - 128
    int nextRestInterval = 0;  // the next round's rest interval
    std::optional<NextRoundStart> nextRoundStart() const override {
        return NextRoundStart{nextCreateHeight, nextRestInterval};
    }
    void describe(StreetDescription& into) const override;
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    eng::Sprite* bluezone1 = nullptr;  // inner landing ring
    eng::Sprite* bluezone2 = nullptr;  // outer landing ring
};
