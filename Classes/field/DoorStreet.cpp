/*
 * Lays a repeating pattern of wall and opening along a row, with cells numbered from the shuttle's
 * column at creation. The widths and phase are drawn once, and isDoorAt then decides every cell
 * from them, so the wall can grow later without breaking the pattern. Bricks are stored by the key
 * of their cell corner, which is what checkBoom looks up. A repeating check moves bricks in and
 * out of the drawing tree but never out of that map.
 */
#include "field/DoorStreet.h"

#include <cmath>
#include <cstdlib>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "field/StreetDescription.h"

namespace {

constexpr int kBrickType = 2;
// Door widths 2 to 4 and wall widths 6 to 8 cells.
constexpr int kWidestDoor = 4;
constexpr int kWidestWall = 8;
constexpr int kWidthChoices = 3;
// After every move the wall reaches at least this far to both sides of the shuttle.
constexpr double kWallReach = 400;

}  // namespace

DoorStreet::DoorStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void DoorStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    bricks.clear();
    int round = store->getRound();
    pointValue = street::rowPoints(kStreetDoor, round);
    doorWidth = kWidestDoor - static_cast<int>(lrand48() % kWidthChoices);
    wallWidth = kWidestWall - static_cast<int>(lrand48() % kWidthChoices);
    // Drawn after both widths, because period() is their sum.
    doorPhase = static_cast<int>(lrand48() % period());
    originX = geometry->revisionPosition(store->getPodP()).x;
    addBrick(0);
    leftIndex = -1;
    rightIndex = 1;
    for (int i = 0; i < kInitialReach; ++i) {
        addBrick(leftIndex);
        leftIndex -= 1;
        addBrick(rightIndex);
        rightIndex += 1;
    }
    startCheckScreenOut();
}

// The double remainder keeps m within 0 to p - 1 for cells left of the origin, where % alone gives
// a negative result. With door 4, wall 6 and phase 8, lastOpen is 11, so positions 8, 9, 0 and 1
// are open; cell -1 maps to 9 and is open.
bool DoorStreet::isDoorAt(int i) const {
    int p = period();
    int m = ((i % p) + p) % p;
    int lastOpen = doorPhase + doorWidth - 1;
    if (lastOpen < p) return m >= doorPhase && m <= lastOpen;
    // The opening wraps past the end of the period.
    return m >= doorPhase || m <= lastOpen - p;
}

eng::Vec2 DoorStreet::brickPosition(int i) const {
    return {static_cast<float>(street::kCell * i + originX + street::kHalfCell),
            static_cast<float>(streetY - initialCreateHeight()) + street::kHalfCell};
}

void DoorStreet::addBrick(int i) {
    if (!isDoorAt(i)) createBrick(i);
}

void DoorStreet::createBrick(int i) {
    auto brick = eng::make<NormalCarNode>();
    brick->createObstacle(kBrickType);
    eng::Vec2 centre = brickPosition(i);
    brick->stoneSetPosition(centre);
    // The key comes from the corner, not the centre, to match the point checkBoom is given.
    bricks[geometry->cellKeyFromPoint(centre - eng::Vec2(street::kHalfCell, street::kHalfCell))] =
        brick;
    addChild(brick.get());
    brick->startMovingStone();
}

// Both indexes name the next cell to try, so the outermost cell already handled is one step
// inward. After creation leftIndex is -14; with the shuttle at originX - 32, cell -13 is 384 away,
// so cell -14 is handled and the loop stops at 416. Open cells advance the index too.
void DoorStreet::checkObstacle() {
    double px = store->getPodP().x;
    while (std::fabs(street::kCell * (leftIndex + 1) + originX - px) < kWallReach) {
        addBrick(leftIndex);
        leftIndex -= 1;
    }
    while (std::fabs(street::kCell * (rightIndex - 1) + originX - px) < kWallReach) {
        addBrick(rightIndex);
        rightIndex += 1;
    }
}

int DoorStreet::checkBoom(eng::Vec2 p) const {
    return bricks.contains(geometry->cellKeyFromPoint(p)) ? 1 : 0;
}

void DoorStreet::checkScreenOut(float) {
    eng::Vec2 p = store->getPodP();
    if (static_cast<float>(streetY) < p.y - street::kIdleDepth) return;
    // Home positions are in layer coordinates, so the shuttle's field height is lowered by this
    // offset before comparing.
    float rowOffset = static_cast<float>(initialCreateHeight());
    for (auto& [key, brick] : bricks) {
        eng::Vec2 home = brick->homePosition;
        if (!brick->detached) {
            if (home.x < p.x - street::kSleepReach || home.x > p.x + street::kSleepReach ||
                home.y < p.y - street::kSleepDepth - rowOffset) {
                removeChild(brick.get(), true);
                // The map still holds the brick, which keeps it alive for its return and keeps its
                // cell walled for checkBoom.
                brick->detached = true;
                brick->stopMovingStone();
            }
        } else if (home.x > p.x - street::kWakeReach && home.x < p.x + street::kWakeReach &&
                   home.y > p.y - street::kWakeDepth - rowOffset) {
            addChild(brick.get());
            brick->detached = false;
            brick->startMovingStone();
        }
    }
}

void DoorStreet::startCheckScreenOut() {
    schedule(&DoorStreet::checkScreenOut, street::kScreenOutInterval);
}

void DoorStreet::stopCheckScreenOut() {
    unschedule(&DoorStreet::checkScreenOut);
}

void DoorStreet::describe(StreetDescription& into) const {
    StreetDescription::List cells;
    for (const auto& [key, brick] : bricks)
        cells.push_back(StreetDescription()
                            .show("home", brick->homePosition)
                            .show("detached", brick->detached));
    into.keep("doorWidth", doorWidth)
        .keep("wallWidth", wallWidth)
        .keep("doorPhase", doorPhase)
        .keep("originX", originX)
        .keep("leftIndex", leftIndex)
        .keep("rightIndex", rightIndex)
        .keep("bricks", int(bricks.size()))
        .show("brickCells", std::move(cells));
}
