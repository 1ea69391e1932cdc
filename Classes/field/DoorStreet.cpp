#include "field/DoorStreet.h"

#include "field/StreetDescription.h"

#include <cmath>
#include <cstdlib>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"

namespace {

constexpr float kScreenOutInterval = 0.1f;
constexpr int kCell = 32;
constexpr float kHalfCell = 16;
constexpr int kBrickType = 2;
// A row is worth round + 29 up to round 128, and 158 beyond.
constexpr int kLastScoredRound = 128;
constexpr int kRoundPoints = 29;
constexpr int kTopPoints = 158;
// Door widths 2 to 4 and wall widths 6 to 8 cells.
constexpr int kWidestDoor = 4;
constexpr int kWidestWall = 8;
constexpr int kWidthChoices = 3;
// After every move the wall reaches at least this far to both sides of the shuttle.
constexpr double kWallReach = 400;
// Bricks more than 300 from the shuttle (or rows 300 below it) leave the drawing tree; they come
// back within 260 (and rows less than 200 below). Rows 350 or more below are left alone.
constexpr float kDetachReach = 300;
constexpr float kAttachReach = 260;
constexpr float kDetachDepth = 300;
constexpr float kAttachDepth = 200;
constexpr float kIdleDepth = 350;

}  // namespace

DoorStreet::DoorStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void DoorStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    bricks.clear();
    int round = store->getRound();
    pointValue = round <= kLastScoredRound ? round + kRoundPoints : kTopPoints;
    doorWidth = kWidestDoor - static_cast<int>(lrand48() % kWidthChoices);
    wallWidth = kWidestWall - static_cast<int>(lrand48() % kWidthChoices);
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

bool DoorStreet::isDoorAt(int i) const {
    int p = period();
    int m = ((i % p) + p) % p;
    int lastOpen = doorPhase + doorWidth - 1;
    if (lastOpen < p) return m >= doorPhase && m <= lastOpen;
    // The opening wraps past the end of the period.
    return m >= doorPhase || m <= lastOpen - p;
}

eng::Vec2 DoorStreet::brickPosition(int i) const {
    return {static_cast<float>(kCell * i + originX + kHalfCell),
            static_cast<float>(streetY - initialCreateHeight()) + kHalfCell};
}

void DoorStreet::addBrick(int i) {
    if (!isDoorAt(i)) createBrick(i);
}

void DoorStreet::createBrick(int i) {
    auto brick = eng::make<NormalCarNode>();
    brick->createObstacle(kBrickType);
    eng::Vec2 centre = brickPosition(i);
    brick->stoneSetPosition(centre);
    bricks[geometry->cellKeyFromPoint(centre - eng::Vec2(kHalfCell, kHalfCell))] = brick;
    addChild(brick.get());
    brick->startMovingStone();
}

void DoorStreet::checkObstacle() {
    double px = store->getPodP().x;
    while (std::fabs(kCell * (leftIndex + 1) + originX - px) < kWallReach) {
        addBrick(leftIndex);
        leftIndex -= 1;
    }
    while (std::fabs(kCell * (rightIndex - 1) + originX - px) < kWallReach) {
        addBrick(rightIndex);
        rightIndex += 1;
    }
}

int DoorStreet::checkBoom(eng::Vec2 p) const {
    return bricks.contains(geometry->cellKeyFromPoint(p)) ? 1 : 0;
}

void DoorStreet::checkScreenOut(float) {
    eng::Vec2 p = store->getPodP();
    if (static_cast<float>(streetY) < p.y - kIdleDepth) return;
    float rowOffset = static_cast<float>(initialCreateHeight());
    for (auto& [key, brick] : bricks) {
        eng::Vec2 home = brick->homePosition;
        if (!brick->detached) {
            if (home.x < p.x - kDetachReach || home.x > p.x + kDetachReach ||
                home.y < p.y - kDetachDepth - rowOffset) {
                removeChild(brick.get(), true);
                brick->detached = true;
                brick->stopMovingStone();
            }
        } else if (home.x > p.x - kAttachReach && home.x < p.x + kAttachReach &&
                   home.y > p.y - kAttachDepth - rowOffset) {
            addChild(brick.get());
            brick->detached = false;
            brick->startMovingStone();
        }
    }
}

void DoorStreet::startCheckScreenOut() {
    schedule(&DoorStreet::checkScreenOut, kScreenOutInterval);
}

void DoorStreet::stopCheckScreenOut() {
    unschedule(&DoorStreet::checkScreenOut);
}

void DoorStreet::describe(StreetDescription& into) const {
    StreetDescription::List cells;
    for (const auto& [key, brick] : bricks)
        cells.push_back(StreetDescription().show("home", brick->homePosition));
    into.keep("doorWidth", doorWidth)
        .keep("wallWidth", wallWidth)
        .keep("doorPhase", doorPhase)
        .keep("originX", originX)
        .keep("leftIndex", leftIndex)
        .keep("rightIndex", rightIndex)
        .keep("bricks", int(bricks.size()))
        .show("brickCells", std::move(cells));
}
