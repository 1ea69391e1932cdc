#pragma once

#include "engine/node.h"
#include "engine/sprite.h"

// One group of five cells of a teleport row: a block and a beacon. The beacon marks the cell the
// block jumps to next and charges up, red, for 50 frames; then the block jumps into it and grows
// back, and 10 frames later the beacon moves on to a random cell of the group. The node's
// position is the centre of the group's middle cell at the row's bottom; cell c (-2..2) is drawn
// centred at x = 32 c.
class TeleportNode : public eng::Node {
  public:
    static constexpr int kCellWidth = 32;
    static constexpr int kMiddleCell = 2;  // cells are numbered -2..2 from the middle one
    // Frames of the jump cycle: charging up to kJumpFrame, the jump, growing back, and at
    // kMoveBeaconFrame the beacon moves on and the cycle starts again at 1.
    static constexpr int kChargeFrames = 49;
    static constexpr int kJumpFrame = 50;
    static constexpr int kMoveBeaconFrame = 60;

    // Builds the group `index` of `range` cells, its beacon and block in two different random
    // cells, and starts the jump cycle at frame `phase`.
    void createTeleportNode(int range, int index, int phase);
    // One frame of the jump cycle.
    void telpo(float dt);
    void startTelpo();
    void stopTelpo();

    bool detached = false;         // out of the drawing tree and stopped: the row is far below
    eng::Sprite* block = nullptr;  // the hazard
    int groupIndex = 0;            // index of the group in its row
    int telpoTimer = 0;            // frame of the jump cycle
    int cellRange = 0;             // cells in the group
    eng::Sprite* beacon = nullptr;
    eng::Sprite* beaconGlow = nullptr;  // grows and turns red while charging
    eng::Sprite* beaconCore = nullptr;  // grows while charging
    int beaconCell = 0;                 // -2..2
    int blockCell = 0;                  // -2..2

  private:
    // A random cell among the first `cells` of the group, counted from the middle cell.
    static int drawCell(int cells);
};
