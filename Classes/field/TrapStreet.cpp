#include "field/TrapStreet.h"

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "field/StreetDescription.h"

namespace {

// The jaws and housings stand on the row's centre line, one unit up.
constexpr int kSpriteRise = 17;
constexpr float kLeftHousingX = 0;
constexpr float kRightHousingX = 480;

// The trap springs once the shuttle is at most 2 below the row.
constexpr float kSpringReach = 2;
constexpr const char* kStartSound = "trapStart.m4a";
constexpr const char* kCloseSound = "trapClose.m4a";

}  // namespace

TrapStreet::TrapStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void TrapStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    int round = store->getRound();
    pointValue = street::rowPoints(kStreetTrap, round);
    createTrapSprite();
    startActivityStreet();
    dormant = false;
    startCheckScreenOut();
}

void TrapStreet::createTrapSprite() {
    float y = static_cast<float>(streetY + kSpriteRise - initialCreateHeight());
    eng::Ptr<eng::Sprite> left = eng::Sprite::create("trap_left.png");
    left->setAnchorPoint({1, 0.5f});
    left->setPosition(kLeftJawOpenX, y);
    eng::Ptr<eng::Sprite> right = eng::Sprite::create("trap_right.png");
    right->setAnchorPoint({0, 0.5f});
    right->setPosition(kRightJawOpenX, y);
    eng::Ptr<eng::Sprite> leftHousing = eng::Sprite::create("trap2_left.png");
    leftHousing->setAnchorPoint({0, 0.5f});
    leftHousing->setPosition(kLeftHousingX, y);
    eng::Ptr<eng::Sprite> rightHousing = eng::Sprite::create("trap2_right.png");
    rightHousing->setAnchorPoint({1, 0.5f});
    rightHousing->setPosition(kRightHousingX, y);

    // The housings are drawn above the jaws, so the jaws slide out from under them.
    addChild(left.get());
    addChild(right.get());
    addChild(leftHousing.get(), kHousingZ, kLeftHousingTag);
    addChild(rightHousing.get(), kHousingZ, kRightHousingTag);
    leftJaw = left.get();
    rightJaw = right.get();
}

void TrapStreet::removeTrapSprite() {
    removeChild(leftJaw, true);
    removeChild(rightJaw, true);
    removeChildByTag(kLeftHousingTag, true);
    removeChildByTag(kRightHousingTag, true);
    leftJaw = nullptr;
    rightJaw = nullptr;
}

bool TrapStreet::shuttleNear(float py) const {
    float row = static_cast<float>(streetY);
    return py - street::kSoundRows <= row && row <= py + street::kSoundRows;
}

void TrapStreet::activityStreet(float) {
    // A dormant row has no jaws; its cycle waits for them to come back.
    if (!leftJaw) return;
    float py = store->getPodP().y;
    switch (trapState) {
        case kTrapOpen:
            // Springs as soon as the shuttle has reached the row or is above it.
            if (py >= static_cast<float>(streetY) - kSpringReach) {
                trapState = kTrapClosing;
                if (shuttleNear(py)) store->audio->playEffect(kStartSound);
            }
            break;
        case kTrapClosing:
            leftJaw->setPosition(leftJaw->position().x + kJawStep, leftJaw->position().y);
            rightJaw->setPosition(rightJaw->position().x - kJawStep, rightJaw->position().y);
            if (leftJaw->position().x >= kJawsMetX) {
                if (shuttleNear(py)) store->audio->playEffect(kCloseSound);
                closedTicks = 0;
                trapState = kTrapShut;
            }
            break;
        case kTrapShut:
            closedTicks += 1;
            if (closedTicks > kShutFrames) {
                leftJaw->setPosition(kLeftJawOpenX, leftJaw->position().y);
                rightJaw->setPosition(kRightJawOpenX, rightJaw->position().y);
                trapState = kTrapOpen;
            }
            break;
        default:
            break;
    }
}

void TrapStreet::startActivityStreet() {
    schedule(&TrapStreet::activityStreet);
}

void TrapStreet::stopActivityStreet() {
    unschedule(&TrapStreet::activityStreet);
}

int TrapStreet::checkBoom() {
    // A dormant row has no jaws to hit with.
    if (!leftJaw) return 0;
    float py = store->getPodP().y;
    float row = static_cast<float>(streetY);
    if (row - street::kHitRows < py && py < row + street::kHitRows &&
        leftJaw->position().x > kHitJawX)
        return kind;
    return 0;
}

void TrapStreet::checkScreenOut(float) {
    float py = store->getPodP().y;
    float row = static_cast<float>(streetY);
    if (!dormant && row < py - street::kSleepDepth) {
        stopActivityStreet();
        removeTrapSprite();
        dormant = true;
    } else if (dormant && row > py - street::kWakeDepth) {
        // Fresh sprites at their open positions; the state and its tick count carry on.
        createTrapSprite();
        startActivityStreet();
        dormant = false;
    }
}

void TrapStreet::startCheckScreenOut() {
    schedule(&TrapStreet::checkScreenOut, street::kScreenOutInterval);
}

void TrapStreet::stopCheckScreenOut() {
    unschedule(&TrapStreet::checkScreenOut);
}

void TrapStreet::describe(StreetDescription& into) const {
    into.keep("trapState", trapState).keep("closedTicks", closedTicks).keep("dormant", dormant);
    if (leftJaw) into.show("leftJawX", double(leftJaw->position().x));
}
