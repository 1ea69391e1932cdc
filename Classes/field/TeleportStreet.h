#pragma once

#include <vector>

#include "engine/geometry.h"
#include "field/StreetParent.h"
#include "field/TeleportNode.h"

class DBClass;
class TestProgramFunc;

// A row of blocks that jump from cell to cell (kind 6). The row is cut into groups of five
// cells, each with one block and the beacon it jumps to next. The row is endless sideways: groups
// are added ahead of the shuttle and dropped behind it as it moves left or right. A looping hum
// plays while the shuttle is within two rows.
class TeleportStreet : public StreetParent {
  public:
    static constexpr int kGroupCells = 5;
    static constexpr int kGroupWidth = kGroupCells * TeleportNode::kCellWidth;  // 160
    static constexpr double kHitMargin = 12;

    TeleportStreet();

    using StreetParent::createStreet;
    // The five groups around the shuttle's column, and the hum and dormancy check.
    void createStreet(int kind, int y) override;
    // Adds the group `index`, with a random start in its jump cycle.
    void addTeleportNode(int index);
    // After a shuttle move: adds a group on a side whose band edge is less than 350 from the
    // shuttle, drops the outermost group of a side when it lies more than 290 beyond.
    void checkObstacle() override;
    // Every 0.1 s: the hum while the shuttle is within two rows, and the groups' sleep while the
    // row lies far below the shuttle.
    void checkScreenOut(float dt);
    void startCheckScreenOut();
    void stopCheckScreenOut();
    // The cell of a group's block in field coordinates.
    eng::Rect blockRect(const TeleportNode& node) const;
    // 6 when the shuttle's inner 20 x 20 square touches a block's cell, else 0.
    int checkBoom() override;
    // A street leaving the scene (removed, or the field destroyed) stops its hum.
    void onExit() override;

    std::vector<eng::Ptr<TeleportNode>> nodes;  // the groups that exist, in the order made
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    int originX = 0;  // the shuttle's column when the row was made; group 0 starts there
    int leftIndex = 0;
    int rightIndex = 0;
    bool soundPlaying = false;  // the hum is playing
    int soundHandle = 0;

  private:
    // Drops the first group of index `index`, if there is one.
    void dropTeleportNode(int index);
    void stopHum();
};
