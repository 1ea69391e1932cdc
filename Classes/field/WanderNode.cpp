/*
 * Builds one stone with a random cell, speed and direction, then slides it between two bounds
 * frame by frame. The position is kept in stoneX and copied to the sprite after each step, so code
 * that moves the stone must change stoneX.
 */
#include "field/WanderNode.h"

#include <cstdlib>

#include "engine/actions.h"

namespace {

// "wanderstone2.png": two 33 x 33 frames side by side.
constexpr const char* kStoneSheet = "wanderstone2.png";
constexpr eng::Rect kStoneFrames[] = {{0, 0, 33, 33}, {33, 0, 33, 33}};
constexpr float kStoneFrameDelay = 0.1f;

}  // namespace

void WanderNode::createWanderNode(int range, int index) {
    cellRange = range;
    groupIndex = index;
    // Tenths from 10 to 19, divided by 10: 1.0 to 1.9.
    wanderSpeed = static_cast<double>(lrand48() % 10 + 10) / 10;

    eng::Ptr<eng::Sprite> newStone = eng::Sprite::create(kStoneSheet, kStoneFrames[0]);
    newStone->setAnchorPoint({0.5f, 0});
    stone = newStone.get();
    stoneAnimation = eng::Animation::create({}, kStoneFrameDelay);
    for (const eng::Rect& rect : kStoneFrames)
        if (auto frame = eng::SpriteFrame::create(kStoneSheet, rect))
            stoneAnimation->addFrame(frame.get());
    runStoneAnimation();

    // One of the cell centres, counted from the middle cell.
    int middle = (range - 1) / 2;
    // For a range of 5, middle is 2 and the cell -2 to 2, so x runs from -64 to 64. The range must
    // not be 0.
    stoneX = kCellWidth * static_cast<double>(lrand48() % range - middle);
    direction = lrand48() % 2 == 1 ? 1 : -1;
    minX = -kCellWidth * static_cast<double>(middle);
    maxX = kCellWidth * static_cast<double>(range / 2);

    stone->setPosition(static_cast<float>(stoneX), 0);
    addChild(stone);
    startWandering();
    detached = false;
}

void WanderNode::runStoneAnimation() {
    stone->runAction(
        eng::RepeatForever::create(eng::Animate::create(stoneAnimation.get()).get()).get());
}

void WanderNode::wandering(float) {
    double x = stoneX + direction * wanderSpeed;
    // An overshoot is cut back to the bound: from 63.5 at speed 1.5, x would be 65, so the stone
    // stops at 64 and turns left.
    if (direction < 0 && x < minX) {
        direction = 1;
        x = minX;
    } else if (direction > 0 && x > maxX) {
        direction = -1;
        x = maxX;
    }
    stoneX = x;
    stone->setPosition(static_cast<float>(x), 0);
}

void WanderNode::startWandering() {
    schedule(&WanderNode::wandering);
}

void WanderNode::stopWandering() {
    unschedule(&WanderNode::wandering);
}
