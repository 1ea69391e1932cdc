/*
 * Holds the flown ship's state and picks its look. Two tables indexed by ship id supply the stats
 * and the function that builds the sprite, and every id passes isShip before it is used as an
 * index. The constructor clears the condition, then takes ship 0. Looks are built afresh on each
 * request and no pointer to them is kept here.
 */
#include "ship/Pod.h"

#include "ship/ShuttleBlue.h"
#include "ship/ShuttleGreen.h"
#include "ship/ShuttleLightgreen.h"
#include "ship/ShuttlePurple.h"
#include "ship/ShuttleRed.h"
#include "ship/ShuttleSeagreen.h"
#include "ship/ShuttleYellow.h"

namespace {

struct ShipStats {
    double speed;
    int baseLives;
    int brickPower;
};

// Row order is the ship id and must match kLooks: row 2, {3.5, 4, 2}, belongs to
// ShuttleLightgreen.
constexpr ShipStats kShipStats[Pod::kShipCount] = {
    {3.2, 3, 1}, {3.5, 3, 1}, {3.5, 4, 2}, {4.0, 3, 1}, {4.0, 4, 2}, {4.0, 5, 2}, {4.5, 6, 3},
};

template <class Look>
eng::Ptr<ShuttleParent> makeLook() {
    return eng::make<Look>();
}

// The look class of each ship id.
constexpr eng::Ptr<ShuttleParent> (*kLooks[Pod::kShipCount])() = {
    makeLook<ShuttleRed>,    makeLook<ShuttleYellow>,   makeLook<ShuttleLightgreen>,
    makeLook<ShuttleGreen>,  makeLook<ShuttleSeagreen>, makeLook<ShuttleBlue>,
    makeLook<ShuttlePurple>,
};

bool isShip(int id) {
    return id >= 0 && id < Pod::kShipCount;
}

}  // namespace

Pod::Pod() {
    shuttleConditionReset();
    createShuttle(0);
}

void Pod::createShuttle(int id) {
    shipId = id;
    // An unknown id such as 9 keeps the previous ship's stats, so lives refill to that ship's
    // baseLives.
    if (isShip(id)) {
        speed = kShipStats[id].speed;
        baseLives = kShipStats[id].baseLives;
        brickPower = kShipStats[id].brickPower;
    }
    lives = baseLives;
}

double Pod::getShuttleSp(int id) {
    return isShip(id) ? kShipStats[id].speed : kShipStats[0].speed;
}

void Pod::shuttleConditionReset() {
    moveProgress = 0.0;
    moveTicks = 0;
    moving = false;
    queuedMove = 0;
    effectFlags = 0;
    effectTimers.fill(kTimerOff);
    // Starting at the end value means that no grace is running.
    graceTicks = kGraceEnd;
    hitWidth = kCell;
    hitHeight = kCell;
    position = {0, 0};
}

// A 22-unit hit box leaves a margin of (32 - 22) / 2 = 5, so a cell at x = 64 gives a box from 69
// to 91.
eng::Rect Pod::getPodRect() const {
    // Integer halving on purpose: the box sits on whole units inside the cell.
    float x = position.x + float((kCell - hitWidth) / 2);
    float y = position.y + float((kCell - hitHeight) / 2);
    return {x, y, float(hitWidth), float(hitHeight)};
}

// The rectangle's size is ignored, so the hit box keeps its own.
void Pod::setPodRect(const eng::Rect& rect) {
    position = rect.origin;
}

eng::Ptr<ShuttleParent> Pod::createShuttleSprite() const {
    // An unknown ship has no look of its own: an empty node keeps callers safe.
    eng::Ptr<ShuttleParent> look = isShip(shipId) ? kLooks[shipId]() : eng::make<ShuttleParent>();
    look->createShuttle();
    return look;
}
