/*
 * Keeps one brittle barrier per row, with its remaining life as the only state that decides
 * whether it still blocks. Creation sets the life, draws the sprite from it and starts a repeating
 * check. Each bump lowers the life and refades the sprite, and the check drops the sprite once the
 * row is far below the shuttle, leaving the life untouched.
 */
#include "field/CrashBrickStreet.h"

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "field/StreetDescription.h"

namespace {

// The barrier sits across the screen on the row's centre line.
constexpr float kBarrierX = 240;
// Opacity of the barrier at life 1 to 5.
constexpr int kOpacityByLife[CrashBrickStreet::kFullLife] = {55, 105, 155, 205, 255};

}  // namespace

CrashBrickStreet::CrashBrickStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void CrashBrickStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    int round = store->getRound();
    pointValue = street::rowPoints(kStreetCrashBrick, round);
    // Must come before createBrick, which takes the sprite's starting opacity from the life.
    brickLife = kFullLife;
    createBrick();
    startCheckScreenOut();
}

void CrashBrickStreet::createBrick() {
    eng::Ptr<eng::Sprite> barrier = eng::Sprite::create("snowline.png");
    barrier->setOpacity(static_cast<uint8_t>(getBrickOpacity()));
    barrier->setPosition(kBarrierX,
                         static_cast<float>(streetY + street::kCell / 2 - initialCreateHeight()));
    addChild(barrier.get());
    brickSprite = barrier.get();
}

void CrashBrickStreet::setBrickLife(int life) {
    brickLife = life;
    if (brickSprite) brickSprite->setOpacity(static_cast<uint8_t>(getBrickOpacity()));
}

// True means the barrier was still there when bumped, even if this bump uses it up: life 1 with
// power 3 goes to -2 and opacity 0, and only the next bump returns false.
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
    if (static_cast<float>(streetY) >= store->getPodP().y - street::kSleepDepth) return;
    if (brickSprite) removeChild(brickSprite, true);
    // Cleared so that a later setBrickLife or describe skips the removed sprite.
    brickSprite = nullptr;
    stopCheckScreenOut();
}

void CrashBrickStreet::startCheckScreenOut() {
    schedule(&CrashBrickStreet::checkScreenOut, street::kScreenOutInterval);
}

void CrashBrickStreet::stopCheckScreenOut() {
    unschedule(&CrashBrickStreet::checkScreenOut);
}
