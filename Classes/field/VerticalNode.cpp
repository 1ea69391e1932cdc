/*
 * Draws one drill bit that loops its frames while a random walk shakes it up and down. The
 * constructor picks a random first frame and offset and schedules the walk, so bits side by side
 * need not move in step.
 */
#include "field/VerticalNode.h"

#include <algorithm>
#include <cstdlib>

#include "engine/actions.h"

namespace {

// "drill.png": four frames of 32 x 105 side by side.
constexpr const char* kDrillSheet = "drill.png";
constexpr float kFrameWidth = 32;
constexpr float kFrameHeight = 105;
constexpr int kFrames = 4;
constexpr float kFrameDelay = 0.1f;

eng::Rect frameRect(int frame) {
    return {kFrameWidth * static_cast<float>(frame % kFrames), 0, kFrameWidth, kFrameHeight};
}

}  // namespace

VerticalNode::VerticalNode() {
    bitVelocity = 0;
    bitPhase = static_cast<int>(lrand48() % kFrames);
    eng::Ptr<eng::Sprite> sprite = eng::Sprite::create(kDrillSheet, frameRect(bitPhase));
    sprite->setAnchorPoint({0, 0});
    auto animation = eng::Animation::create({}, kFrameDelay);
    // The frames wrap round from bitPhase: phase 3 plays 3, 0, 1, 2.
    for (int i = 0; i < kFrames; ++i)
        if (auto frame = eng::SpriteFrame::create(kDrillSheet, frameRect(bitPhase + i)))
            animation->addFrame(frame.get());
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation.get()).get()));
    bitOffset = static_cast<int>(lrand48() % 21) - kMaxOffset;
    sprite->setPosition(0, static_cast<float>(bitOffset));
    bitSprite = sprite.get();
    addChild(bitSprite);
    startElevator();
}

void VerticalNode::elevator(float) {
    // Of the five values -2 to 2, two lower the velocity, two raise it and 0 keeps it.
    int r = static_cast<int>(lrand48() % 5) - 2;
    if (r < 0) bitVelocity -= 1;
    if (r > 0) bitVelocity += 1;
    bitVelocity = std::clamp(bitVelocity, -kMaxVelocity, kMaxVelocity);
    // Only the velocity's sign moves the bit, one unit a frame; its size sets how many opposite
    // draws it takes to turn back.
    int drift = (bitVelocity > 0) - (bitVelocity < 0);
    bitOffset = std::clamp(bitOffset + drift, -kMaxOffset, kMaxOffset);
    bitSprite->setPosition(0, static_cast<float>(bitOffset));
}

void VerticalNode::startElevator() {
    schedule(&VerticalNode::elevator);
}

void VerticalNode::stopElevator() {
    unschedule(&VerticalNode::elevator);
}
