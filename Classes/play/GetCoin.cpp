/*
 * Builds the coin effect and sets its starting values; the scene that owns the node then does the
 * moving and counts down its life.
 */
#include "play/GetCoin.h"

#include "app/DBClass.h"
#include "engine/actions.h"

namespace {

// "coinrotation.png": six frames of 17 x 17 side by side.
constexpr const char* kSheet = "coinrotation.png";
constexpr float kFrameSize = 17;
constexpr int kFrames = 6;
constexpr float kFrameDelay = 0.025f;
constexpr const char* kSound = "coin_Sound_Effect.m4a";

}  // namespace

void GetCoin::createGetCoin() {
    DBClass::sharedInstance()->audio->playEffect(kSound);
    // With the header's values the speed reaches zero after 2.0 / 0.1 = 20 frames, half of the
    // 40-frame life, so rise and fall take equally long.
    riseSpeed = kRiseSpeed;
    eng::Ptr<eng::Sprite> sprite = eng::Sprite::create(kSheet, {0, 0, kFrameSize, kFrameSize});
    auto animation =
        eng::Animation::fromStrip(kSheet, {0, 0}, {kFrameSize, kFrameSize}, kFrames, kFrameDelay);
    // One turn lasts 6 * 0.025 = 0.15 and repeats until the sprite goes.
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation.get()).get()));
    // A plain pointer that does not keep the sprite alive, so the sprite has to become a child
    // before the local Ptr ends.
    coin = sprite.get();
    addChild(coin);
    life = kLife;
    setPosition(240, 160);
}
