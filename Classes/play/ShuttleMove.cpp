/*
 * Turns swipes into moves of one cell and works out the scroll of each frame. judgeSwipe yields
 * direction bits, and takeSwipe either starts a move with them or leaves them waiting in the pod.
 * While a move runs, each frame needs frameStep for the scroll and then scrollField to apply it;
 * once moveDone holds, startQueuedMove can begin the waiting move. Nothing is kept here: the
 * direction lives in the field's flags, progress and queue in the pod.
 */
#include "play/ShuttleMove.h"

#include <cmath>

#include "app/TestProgramFunc.h"
#include "app/TouchUtil.h"
#include "field/BackIMGs.h"
#include "screens/BackAsteroid.h"
#include "ship/Pod.h"

namespace shuttle_move {
namespace {

// A move ends when its progress is a whole cell, give or take float noise.
constexpr double kMoveEndLow = 31.999;
constexpr double kMoveEndHigh = 32.001;

// The direction of a swipe by its angle from straight up, clockwise, in 45-degree sectors
// (the first and last both mean down).
struct Sector {
    double below;  // the sector ends below this angle
    int bits;
};
constexpr Sector kSectors[] = {
    {-155, kDown}, {-115, kDown | kLeft}, {-65, kLeft},  {-25, kUp | kLeft},
    {25, kUp},     {65, kUp | kRight},    {115, kRight}, {155, kDown | kRight},
};

void moveBy(eng::Node* node, eng::Vec2 delta) {
    node->setPosition(node->position() + delta);
}

}  // namespace

int directionForAngle(double degrees) {
    // The bounds ascend, so the first one above the angle picks the sector: 45 passes 25 and stops
    // at 65, giving up and right. From 155 upwards no sector matches and the result is down.
    for (const Sector& sector : kSectors)
        if (degrees < sector.below) return sector.bits;
    return kDown;
}

int judgeSwipe(std::map<int, eng::Vec2>& starts, const eng::Touch* touch, double minLength,
               eng::Vec2& start, eng::Vec2& current) {
    auto found = starts.find(touch->id());
    if (found == starts.end()) return kNoStart;
    start = found->second;
    current = TouchUtil::pointFromTouch(touch);
    if (start.x == 0 || start.y == 0) return kNoSwipe;
    double dx = double(current.x) - start.x;
    double dy = double(current.y) - start.y;
    if (std::sqrt(dx * dx + dy * dy) < minLength) return kNoSwipe;
    starts.erase(found);
    // With dx as the first argument, the angle counts clockwise from straight up: a swipe of (10,
    // 10) gives 45 degrees, one of (10, 0) gives 90.
    return directionForAngle(std::atan2(dx, dy) * 180.0 / M_PI);
}

bool takeSwipe(Pod& pod, BackIMGs& field, int bits) {
    if (pod.moving) {
        // There is one waiting place, so a later swipe during the same move replaces an earlier
        // one.
        pod.queuedMove = bits;
        return false;
    }
    setDirectionFlags(field, bits);
    pod.moveProgress = 0;
    pod.moveTicks = 0;
    return true;
}

void setDirectionFlags(BackIMGs& field, int bits) {
    field.moveUp = bits & kUp;
    field.moveLeft = bits & kLeft;
    field.moveRight = bits & kRight;
    field.moveDown = bits & kDown;
}

float rotationForFlags(const BackIMGs& field) {
    if (field.moveUp) return field.moveRight ? 30 : field.moveLeft ? -30 : 0;
    if (field.moveDown) return field.moveRight ? 150 : field.moveLeft ? -150 : 180;
    return 0;
}

eng::Vec2 frameStep(Pod& pod, const BackIMGs& field, double factor,
                    const TestProgramFunc& geometry) {
    const double step = factor * pod.speed;
    double dx = 0;
    double dy = 0;
    // The field scrolls against the shuttle: a move up shifts it down, a move right shifts it
    // left.
    if (field.moveUp || field.moveDown) dy = (field.moveUp ? -1 : 1) * step;
    if (field.moveRight || field.moveLeft) dx = (field.moveRight ? -1 : 1) * step;

    if (geometry.myRound(pod.moveProgress + pod.speed, 1) > kCell) {
        // The last frame covers only what is left of the cell.
        double rest = (kCell - pod.moveProgress) / pod.speed;
        dx *= rest;
        dy *= rest;
        pod.moveProgress = kCell;
    } else {
        pod.moveProgress += pod.speed;
    }
    pod.moveTicks += 1;
    return {float(dx), float(dy)};
}

void scrollField(BackIMGs& field, BackAsteroid& background, Pod& pod, eng::Vec2 delta) {
    moveBy(field.streetLayer, delta);
    background.moveBackAsteroid(delta.x, delta.y);
    // The pod's position changes by the opposite of the street layer's shift, so the sum of the
    // two stays the same.
    pod.position = pod.position - delta;
    moveBy(field.upperLayer, {0, delta.y});
    moveBy(field.reverseLineLayer, {0, delta.y});
}

bool moveDone(const Pod& pod) {
    // frameStep may reach the cell's end by repeated adding, which need not give exactly 32.
    return pod.moveProgress >= kMoveEndLow && pod.moveProgress <= kMoveEndHigh;
}

bool startQueuedMove(Pod& pod, BackIMGs& field) {
    if (pod.queuedMove == 0) return false;
    setDirectionFlags(field, pod.queuedMove);
    pod.queuedMove = 0;
    pod.moveProgress = 0;
    pod.moveTicks = 0;
    return true;
}

}  // namespace shuttle_move
