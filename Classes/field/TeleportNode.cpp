/*
 * Runs a timer-driven cycle in which a block jumps to the cell a beacon has marked. Building the
 * node draws two different cells, places both sprites and schedules the per-frame step, which
 * reads telpoTimer to choose between charging, jumping, growing and re-aiming. Stopping only
 * unschedules that step, so timer and cells survive and a restart resumes mid-cycle.
 */
#include "field/TeleportNode.h"

#include <cstdlib>

namespace {

// "movingstone.png": the beacon, its core, its glow and the block side by side.
constexpr const char* kSheet = "movingstone.png";
constexpr eng::Rect kBeaconFrame{0, 0, 32, 32};
constexpr eng::Rect kCoreFrame{33, 0, 30, 32};
constexpr eng::Rect kGlowFrame{64, 0, 32, 32};
constexpr eng::Rect kBlockFrame{96, 0, 32, 32};

constexpr int kBeaconZ = 1;
constexpr int kBlockZ = 2;
// The beacon stands on the row's bottom; the block and the beacon's glow sit at the cell centre.
constexpr float kCentre = 16;
constexpr int kGrowFrames = 10;

}  // namespace

// Shifts the draw by the middle cell: 5 cells give -2 to 2, 4 cells give -2 to 1.
int TeleportNode::drawCell(int cells) {
    return static_cast<int>(lrand48() % cells) - kMiddleCell;
}

void TeleportNode::createTeleportNode(int range, int index, int phase) {
    cellRange = range;
    groupIndex = index;
    telpoTimer = phase;

    eng::Ptr<eng::Sprite> newBeacon = eng::Sprite::create(kSheet, kBeaconFrame);
    newBeacon->setAnchorPoint({0.5f, 0});
    beacon = newBeacon.get();
    eng::Ptr<eng::Sprite> glow = eng::Sprite::create(kSheet, kGlowFrame);
    eng::Ptr<eng::Sprite> core = eng::Sprite::create(kSheet, kCoreFrame);
    for (eng::Sprite* part : {glow.get(), core.get()}) {
        part->setPosition(kCentre, kCentre);
        part->setScale(0);
        beacon->addChild(part);
    }
    beaconGlow = glow.get();
    beaconCore = core.get();
    eng::Ptr<eng::Sprite> newBlock = eng::Sprite::create(kSheet, kBlockFrame);
    block = newBlock.get();

    beaconCell = drawCell(range);
    // Drawn from one cell fewer so that the shift below stays inside the group: with five cells, a
    // clash at 1 moves the block to 2. The range must be at least 2, or the modulo divides by
    // zero.
    blockCell = drawCell(range - 1);
    if (blockCell == beaconCell) blockCell = beaconCell + 1;

    beacon->setPosition(static_cast<float>(kCellWidth * beaconCell), 0);
    addChild(beacon, kBeaconZ);
    block->setPosition(static_cast<float>(kCellWidth * blockCell), kCentre);
    addChild(block, kBlockZ);

    startTelpo();
    detached = false;
}

void TeleportNode::telpo(float) {
    int& t = telpoTimer;
    if (t <= kChargeFrames) {
        float charge = static_cast<float>(t) / kChargeFrames;
        // White at the start of the charge, pure red at its end.
        auto fade = static_cast<uint8_t>(255.0 - 255.0 * t / kChargeFrames);
        beaconGlow->setScale(charge);
        beaconGlow->setColor({255, fade, fade});
        beaconCore->setScale(charge);
        t += 1;
    } else if (t == kJumpFrame) {
        block->setScale(0);
        block->setPosition(beacon->position().x, kCentre);
        blockCell = beaconCell;
        t += 1;
    } else if (t < kMoveBeaconFrame) {
        // Runs from 0.1 at frame 51 to 0.9 at frame 59.
        block->setScale(static_cast<float>(t - kJumpFrame) / kGrowFrames);
        t += 1;
    } else {
        beaconGlow->setScale(0);
        beaconGlow->setColor(eng::kWhite);
        beaconCore->setScale(0);
        // This draw may return the block's own cell; the next jump then lands where the block
        // already is.
        beaconCell = drawCell(cellRange);
        beacon->setPosition(static_cast<float>(kCellWidth * beaconCell), 0);
        t = 1;
    }
}

void TeleportNode::startTelpo() {
    schedule(&TeleportNode::telpo);
}

void TeleportNode::stopTelpo() {
    unschedule(&TeleportNode::telpo);
}
