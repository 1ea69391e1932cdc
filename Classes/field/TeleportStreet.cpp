/*
 * Supplies what a teleport row adds to the shared grouped street: its points, the set-up of each
 * group, the block's box and the description. The same box serves the hit test and the
 * description, so both follow the block as it jumps and grows.
 */
#include "field/TeleportStreet.h"
#include "ship/Pod.h"

#include <cstdlib>

namespace {

constexpr int kPhases = 8;  // groups start their cycles up to 7 frames apart
constexpr const char* kTeleportHum = "teleportMove.m4a";

}  // namespace

TeleportStreet::TeleportStreet() : GroupedStreet(kTeleportHum) {}

void TeleportStreet::createStreet(int newKind, int y) {
    int round = store->getRound();
    createGroups(newKind, y, street::rowPoints(kStreetTeleport, round));
}

void TeleportStreet::setUpGroup(TeleportNode& node, int index) {
    // The remainder is 0 to 7, so neighbouring groups rarely jump in step.
    node.createTeleportNode(kGroupCells, index, static_cast<int>(lrand48() % kPhases));
}

eng::Rect TeleportStreet::blockRect(const TeleportNode& node) const {
    // Groups are never scaled, so this is the block's grid cell whatever its drawn scale.
    float sx = node.scaleX(), sy = node.scaleY();
    // With a block at x 32, scale 1 gives left + 32 and scale 0.5 gives left + 40, 16 wide.
    float x = groupLeft(node) + kHalfCell + node.block->position().x - kHalfCell * sx;
    float y = static_cast<float>(streetY) + kHalfCell - kHalfCell * sy;
    return {x, y, kCell * sx, kCell * sy};
}

void TeleportStreet::describeGroup(const TeleportNode& node, StreetDescription& into) const {
    into.keep("telpoTimer", node.telpoTimer)
        .keep("beaconCell", node.beaconCell)
        .keep("blockCell", node.blockCell)
        .show("glow", double(node.beaconGlow->scaleX()))
        .show("grown", double(node.block->scaleX()))
        .show("beaconX", double(node.beacon->position().x))
        .show("block", blockRect(node));
}
