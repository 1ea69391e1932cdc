#pragma once

#include <map>
#include <string>

#include "field/NormalCarNode.h"
#include "field/StreetParent.h"

class DBClass;
class TestProgramFunc;

// The common street (kind 1): a conveyor of stones and item boxes sliding sideways through the
// row. It lays out 32-wide slots only around the shuttle: one new slot upstream per 32 units the
// row slides, more on either side when the shuttle moves sideways. Obstacles far from the
// shuttle leave the drawing tree but keep blocking.
class OriginalStreet : public StreetParent {
  public:
    static constexpr int kSlotWidth = 32;
    static constexpr int kInitialSlots = 26;
    static constexpr double kHitMargin = 12;

    OriginalStreet();

    using StreetParent::createStreet;
    // Lays out the first slots from `x` (the trailing edge) and starts sliding at `speed`.
    void createStreet(int kind, int y, int x, double speed) override;
    // One slot at the upstream end of the span, or one at the trailing end; it holds an
    // obstacle with chance (densityTier + 10) percent.
    void addObstacle(bool upstream);
    void moveObstacle(float dt);
    void startMovingObstacle();
    void stopMovingObstacle();
    void pauseTimers() override { stopMovingObstacle(); }
    void resumeTimers() override { startMovingObstacle(); }
    void stopSliding() override { stopMovingObstacle(); }
    void holdObstacles() override { stopMovingObstacle(); }
    void releaseObstacles() override { startMovingObstacle(); }
    void describe(StreetDescription& into) const override;
    // Extends the span after a shuttle move so that it reaches 800 to the right of the shuttle
    // and 480 to its left.
    void checkObstacle() override;
    // Detaches obstacles far from the shuttle and attaches them again when it comes near; drops
    // the slots that slid beyond the trailing reach, with their obstacles.
    void checkScreenOut(float dt);
    void startCheckScreenOut();
    void stopCheckScreenOut() override;
    // 1 for a hit, an item kind 101 to 110 for a box taken, else 0; looks at the slots under,
    // left of and right of the shuttle.
    int checkBoom() override;
    // The hit test of the slot whose corner is `cell` (street-local).
    int boomber(eng::Vec2 cell);

    // The obstacle chance tier of a round before retry relief.
    static int densityTierForRound(int round);

    int baseX = 0;             // street-local x of the trailing edge of the span
    double obstacleSpeed = 0;  // units per frame; negative slides left
    int slotCount = 0;
    std::map<std::string, eng::Ptr<NormalCarNode>> obstacles;  // by the key of their slot
    double moveAccum = 0;                                      // slid since the last upstream slot
    int densityTier = 0;
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;

  private:
    void placeObstacle(int slotX);
    // Drops trailing slots while the next one in still lies beyond the trailing reach of a
    // shuttle at x `px` (480 to its left for a row sliding left, 800 to its right otherwise).
    void dropTrailingSlots(float px);
    void removeObstacle(const std::string& key);
    float rowY() const;
};
