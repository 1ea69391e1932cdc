// The drill check and the screen shake of the play scene.
#include <array>

#include "app/DBClass.h"
#include "field/BackIMGs.h"
#include "field/TimeLimit.h"
#include "online/JNIBridge.h"
#include "play/MainGame.h"
#include "play/PlayUI.h"
#include "ship/Pod.h"

namespace {

// Distances below the shuttle's cell, in design units.
constexpr float kWarningOnBelow = 250;   // the drill closer than this starts the warning
constexpr float kWarningOffBelow = 300;  // the shuttle farther above than this ends it
constexpr float kCatchUpBelow = 600;     // a drill farther behind is pulled up to here
constexpr float kCatchBelow = 108;       // a drill closer than this catches the shuttle
// A street whose row is at most this far above the drill line has been swallowed.
constexpr int kSwallowAbove = 89;

// Offsets of the field for the shake's steps 0 to 9; step 10 puts it back.
constexpr std::array<eng::Vec2, 10> kShakeOffsets{{
    {-4.5f, 4.5f},
    {-1.5f, -4.5f},
    {4.5f, 6},
    {-3, -4.5f},
    {3, 6},
    {-3, -1.5f},
    {4.5f, -6},
    {-1.5f, -3},
    {3, 1.5f},
    {1.5f, 0},
}};
constexpr int kShakeDone = 11;

}  // namespace

void MainGame::timeOut(float) {
    TimeLimit* drill = field->timeLimit;
    const float y = store->pod->position.y;
    const float d = static_cast<float>(drill->drillLine);

    if (!warningOn && d > y - kWarningOnBelow) {
        warningOn = true;
        warningSound = static_cast<int>(store->audio->playEffect("nearDrill.m4a", true));
        store->audio->stopMusic();
        store->audio->playMusic("back_warning.m4a", true);
        store->currentMusic = 2;
    }
    if (warningOn && y - kWarningOffBelow > d) {
        stopWarningSound();
        store->audio->stopMusic();
        store->audio->playMusic("back_peace.m4a", true);
        store->currentMusic = 1;
    }
    if (y - kCatchUpBelow > d) {
        const float gap = (y - kCatchUpBelow) - d;
        drill->drillLine = static_cast<int>(d + gap);
        drill->setPosition(drill->position().x, drill->position().y + gap);
    }
    const int line = drill->drillLine;
    hud->updateDrillGauge(line, startCreateHeight, finalHeight);

    if (!dying) {
        for (auto it = field->streets.begin(); it != field->streets.end();) {
            if (it->second->streetY <= line + kSwallowAbove) {
                it->second->removeFromParent(true);
                it = field->streets.erase(it);
            } else {
                ++it;
            }
        }
    }

    if (static_cast<float>(line) > y - kCatchBelow) {
        shakeStep = 0;
        schedule(&MainGame::shakeScreen, kShakeInterval);
        startDeath();
        if (!store->vibrateOff) JNIBridge::getInstance()->callJava_simple("myVibrate");
        stopTimeOut();
    }
}

void MainGame::stopWarningSound() {
    if (!warningOn) return;
    store->stopEffectWithHandle(warningSound);
    warningOn = false;
}

void MainGame::shakeScreen(float) {
    const eng::Vec2 shuttleAt{kShuttleScreenX, kShuttleScreenY};
    if (shakeStep >= 0 && shakeStep < static_cast<int>(kShakeOffsets.size())) {
        const eng::Vec2 offset = kShakeOffsets[static_cast<size_t>(shakeStep)];
        field->setPosition(offset);
        hitEffect->setPosition(shuttleAt + offset);
        shakeStep += 1;
        return;
    }
    field->setPosition(0, 0);
    hitEffect->setPosition(shuttleAt);
    unschedule(&MainGame::shakeScreen);
    shakeStep = kShakeDone;
}
