#pragma once

#include <map>
#include <string>

#include "field/NormalCarNode.h"
#include "field/StreetParent.h"

class DBClass;
class TestProgramFunc;

// The door street (kind 2): a still wall of bricks across the row with an opening (the door)
// every few cells, aligned to the shuttle's column when the street was made. It never hits; the
// movement code asks it whether a cell is walled before the shuttle moves into it. The wall is
// laid only around the shuttle and grows sideways as the shuttle moves.
class DoorStreet : public StreetParent {
  public:
    // The first wall reaches this many cells to each side of the shuttle's column.
    static constexpr int kInitialReach = 13;

    DoorStreet();

    using StreetParent::checkBoom;
    using StreetParent::createStreet;
    // Draws the door pattern and lays the first wall around the shuttle's column.
    void createStreet(int kind, int y) override;
    // A brick at cell index `i` when the pattern walls it.
    void addBrick(int i);
    // The bobbing brick of cell index `i`.
    void createBrick(int i);
    // Extends the wall after a shuttle move so that it reaches 400 to both sides of the shuttle.
    void checkObstacle() override;
    // 1 when a brick walls the cell whose corner is `p` (layer coordinates), else 0. Not the
    // street's hit test, which stays 0: the door wall blocks but never hits.
    int checkBoom(eng::Vec2 p) const;
    bool wallsCell(eng::Vec2 layerCorner) const override { return checkBoom(layerCorner) != 0; }
    void describe(StreetDescription& into) const override;
    // Takes bricks far from the shuttle out of the drawing tree and brings them back near it.
    void checkScreenOut(float dt);
    void startCheckScreenOut();
    void stopCheckScreenOut() override;

    // The pattern period in cells: one opening and one wall section.
    int period() const { return doorWidth + wallWidth; }
    // Whether cell index `i` lies in an opening.
    bool isDoorAt(int i) const;
    // Layer position of the centre of cell index `i`.
    eng::Vec2 brickPosition(int i) const;

    int leftIndex = 0;   // next brick to add on the left
    int rightIndex = 0;  // next brick to add on the right
    int doorWidth = 0;   // cells per opening, 2 to 4
    int doorPhase = 0;   // pattern position where an opening starts, 0 to period - 1
    int wallWidth = 0;   // cells per wall section, 6 to 8
    std::map<std::string, eng::Ptr<NormalCarNode>> bricks;  // by the key of their cell corner
    double originX = 0;                                     // field x of cell index 0
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
};
