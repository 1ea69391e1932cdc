#pragma once

#include <vector>

#include "engine/geometry.h"
#include "field/StreetParent.h"
#include "field/WanderNode.h"

class DBClass;
class TestProgramFunc;

// A row of stones that drift back and forth (kind 9). The row is cut into groups of five cells,
// each with one stone sliding across it; groups are added ahead of the shuttle and dropped behind
// it as it moves sideways. A looping hum plays while the shuttle is within two rows.
class WanderStreet : public StreetParent {
  public:
    static constexpr int kGroupCells = 5;
    static constexpr int kGroupWidth = kGroupCells * WanderNode::kCellWidth;  // 160
    static constexpr double kHitMargin = 12;

    WanderStreet();

    using StreetParent::createStreet;
    // The five groups around the shuttle's column, and the hum and dormancy check.
    void createStreet(int kind, int y) override;
    // Adds the group `index`.
    void addWanderNode(int index);
    // After a shuttle move: adds a group on a side whose band edge is less than 350 from the
    // shuttle, drops the outermost group of a side when it lies more than 290 beyond.
    void checkObstacle() override;
    // Every 0.1 s: the hum while the shuttle is within two rows, and the groups' sleep while the
    // row lies far below the shuttle.
    void checkScreenOut(float dt);
    void startCheckScreenOut();
    void stopCheckScreenOut();
    // The stone's hit box in field coordinates: the upper right 20 x 20 of its cell-sized box.
    eng::Rect stoneRect(const WanderNode& node) const;
    // 9 when the shuttle's inner 20 x 20 square touches a stone's hit box, else 0.
    int checkBoom() override;
    // A street leaving the scene (removed, or the field destroyed) stops its hum.
    void onExit() override;

    std::vector<eng::Ptr<WanderNode>> nodes;  // the groups that exist, in the order made
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    int originX = 0;  // the shuttle's column when the row was made; group 0 starts there
    int leftIndex = 0;
    int rightIndex = 0;
    bool soundPlaying = false;  // the hum is playing
    int soundHandle = 0;

  private:
    // Drops the first group of index `index`, if there is one.
    void dropWanderNode(int index);
    void stopHum();
};
