/*
 * Gives a wander row its points, its hit box and its description, on top of the shared grouped
 * street.
 */
#include "field/WanderStreet.h"
#include "ship/Pod.h"

namespace {

constexpr const char* kWanderHum = "wanderMove.m4a";

}  // namespace

WanderStreet::WanderStreet() : GroupedStreet(kWanderHum) {}

void WanderStreet::createStreet(int newKind, int y) {
    int round = store->getRound();
    // In round 10 a row is worth 3 * 10 + 67 = 97.
    createGroups(newKind, y, street::rowPoints(kStreetWander, round));
}

eng::Rect WanderStreet::stoneRect(const WanderNode& node) const {
    // The half cells cancel out: a stone at x -64 starts its box at left - 64, before the margin
    // is applied.
    float x = groupLeft(node) + kHalfCell + node.stone->position().x - kHalfCell;
    eng::Rect box{x, static_cast<float>(streetY), float(kCell), float(kCell)};
    return geometry->mercyJudge(box, kHitMargin);
}

void WanderStreet::describeGroup(const WanderNode& node, StreetDescription& into) const {
    into.keep("stoneX", node.stoneX)
        .keep("direction", node.direction)
        .keep("wanderSpeed", node.wanderSpeed)
        .show("stoneAt", double(node.stone->position().x))
        .show("minX", node.minX)
        .show("maxX", node.maxX);
}
