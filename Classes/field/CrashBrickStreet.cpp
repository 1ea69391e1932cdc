#include "field/CrashBrickStreet.h"

#include "field/StreetDescription.h"

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"

namespace {

constexpr float kScreenOutInterval = 0.1f;
constexpr float kDropBelowShuttle = 300;
// The barrier sits across the screen on the row's centre line.
constexpr float kBarrierX = 240;
constexpr int kHalfCell = 16;
// A row is worth 2 (round + 19) up to round 128, and 296 beyond.
constexpr int kLastScoredRound = 128;
constexpr int kRoundPoints = 19;
constexpr int kTopPoints = 296;
// Opacity of the barrier at life 1 to 5.
constexpr int kOpacityByLife[CrashBrickStreet::kFullLife] = {55, 105, 155, 205, 255};

}  // namespace

CrashBrickStreet::CrashBrickStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void CrashBrickStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    int round = store->getRound();
    pointValue = round <= kLastScoredRound ? 2 * (round + kRoundPoints) : kTopPoints;
    brickLife = kFullLife;
    createBrick();
    startCheckScreenOut();
}

void CrashBrickStreet::createBrick() {
    eng::Ptr<eng::Sprite> barrier = eng::Sprite::create("snowline.png");
    barrier->setOpacity(static_cast<uint8_t>(getBrickOpacity()));
    barrier->setPosition(kBarrierX,
                         static_cast<float>(streetY + kHalfCell - initialCreateHeight()));
    addChild(barrier.get());
    brickSprite = barrier.get();
}

void CrashBrickStreet::setBrickLife(int life) {
    brickLife = life;
    if (brickSprite) brickSprite->setOpacity(static_cast<uint8_t>(getBrickOpacity()));
}

bool CrashBrickStreet::bumpBarrier(int power) {
    if (brickLife <= 0) return false;
    setBrickLife(brickLife - power);
    return true;
}

void CrashBrickStreet::describe(StreetDescription& into) const {
    into.keep("brickLife", brickLife);
    if (brickSprite) into.show("opacity", int(brickSprite->opacity()));
}

int CrashBrickStreet::getBrickOpacity() const {
    if (brickLife < 1 || brickLife > kFullLife) return 0;
    return kOpacityByLife[brickLife - 1];
}

void CrashBrickStreet::checkScreenOut(float) {
    if (static_cast<float>(streetY) >= store->getPodP().y - kDropBelowShuttle) return;
    if (brickSprite) removeChild(brickSprite, true);
    brickSprite = nullptr;
    stopCheckScreenOut();
}

void CrashBrickStreet::startCheckScreenOut() {
    schedule(&CrashBrickStreet::checkScreenOut, kScreenOutInterval);
}

void CrashBrickStreet::stopCheckScreenOut() {
    unschedule(&CrashBrickStreet::checkScreenOut);
}
