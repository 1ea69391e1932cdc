/*
 * Builds the closing row of a round as a small tree of sprites and keeps two rings turning in it.
 * createStreet stores the values that nextRoundStart later hands on, has createSprites assemble
 * the scene, and then schedules bluezoneSpin. The spin works on the ring pointers that
 * createSprites fills in, so the sprites have to come first. Each robot is one subtree, body over
 * arm over fingers, so moving a body takes the rest along.
 */
#include "field/SpaceStationStreet.h"

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "engine/log.h"
#include "field/StreetDescription.h"

namespace {

// Everything stands on the row's centre line, the ring in the middle of the screen.
constexpr float kCentreX = 240;
// Added to the row's bottom to reach its centre line. The yellow marker sits 32 under that line,
// so its centre is 16 below the row's bottom.
constexpr float kRowCentre = 16;
constexpr float kYellowBelow = 32;
constexpr int kStreetZ = 1;
constexpr int kRobotPartZ = -1;  // arms behind their bodies, fingers behind their arms

// One docking robot: a body parked beyond a screen edge, its arm reaching in, two fingers.
struct RobotLook {
    // Only bodyX and the line y0 are in street coordinates. The arm's position is relative to the
    // body and the finger positions are relative to the arm.
    const char* body;
    const char* arm;
    const char* finger;
    const char* finger2;
    float bodyX;
    eng::Vec2 bodyAnchor;
    eng::Vec2 armPosition;
    eng::Vec2 armAnchor;
    eng::Vec2 fingerPosition;
    eng::Vec2 fingerAnchor;
    eng::Vec2 finger2Position;
    eng::Vec2 finger2Anchor;
};

// Anchor x 1 puts the body's right edge at -60, just as kRobot2's anchor 0 puts its left edge at
// 540: both are 60 outside a screen that runs from 0 to 480.
const RobotLook kRobot1{
    "robot1_body.png",
    "robot1_arm.png",
    "robot1_finger.png",
    "robot1_finger2.png",
    -60,
    {1, 0.5f},
    {260, 17},
    {1, 0.5f},
    {37, 17},
    {4.0f / 49, 0.25f},
    {37, 9},
    {4.0f / 49, 0.75f},
};
// The finger anchors mirror those of kRobot1, 45/49 being 1 - 4/49, so a change to one robot's
// pivots needs its counterpart here.
const RobotLook kRobot2{
    "robot2_body.png",
    "robot2_arm.png",
    "robot2_finger.png",
    "robot2_finger2.png",
    540,
    {0, 0.5f},
    {-20, 17},
    {0, 0.5f},
    {7, 17},
    {45.0f / 49, 0.25f},
    {7, 9},
    {45.0f / 49, 0.75f},
};

eng::Ptr<eng::Sprite> spriteAt(const char* file, eng::Vec2 position, eng::Vec2 anchor) {
    eng::Ptr<eng::Sprite> sprite = eng::Sprite::create(file);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    return sprite;
}

// The robot's body with its arm and fingers, at the row's centre line y0.
eng::Ptr<eng::Sprite> buildRobot(const RobotLook& look, float y0) {
    eng::Ptr<eng::Sprite> body = spriteAt(look.body, {look.bodyX, y0}, look.bodyAnchor);
    eng::Ptr<eng::Sprite> arm = spriteAt(look.arm, look.armPosition, look.armAnchor);
    // The tags are looked up per parent: fingers 1 and 2 under an arm do not clash with robots 1
    // and 2 under the street.
    body->addChild(arm.get(), kRobotPartZ, SpaceStationStreet::kArmTag);
    eng::Ptr<eng::Sprite> finger = spriteAt(look.finger, look.fingerPosition, look.fingerAnchor);
    arm->addChild(finger.get(), kRobotPartZ, SpaceStationStreet::kFingerTag);
    eng::Ptr<eng::Sprite> finger2 =
        spriteAt(look.finger2, look.finger2Position, look.finger2Anchor);
    arm->addChild(finger2.get(), kRobotPartZ, SpaceStationStreet::kFinger2Tag);
    // Returning the body is enough, as the arm and fingers already hang from it.
    return body;
}

}  // namespace

SpaceStationStreet::SpaceStationStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void SpaceStationStreet::createStreet(int, int y, int nextInterval) {
    // The kind passed in is ignored; this row is a station whatever the caller names.
    kind = kStreetSpaceStation;
    streetY = y;
    // A station row at 640 gives a next create height of 512.
    nextCreateHeight = y - kNextCreateBelow;
    eng::log::linef("createHeight : %d", nextCreateHeight);
    nextRestInterval = nextInterval;
    createSprites();
    schedule(&SpaceStationStreet::bluezoneSpin);
}

void SpaceStationStreet::createSprites() {
    float y0 = static_cast<float>(streetY - initialCreateHeight()) + kRowCentre;
    const eng::Vec2 centre{0.5f, 0.5f};
    eng::Ptr<eng::Sprite> outer = spriteAt("bluezone2.png", {kCentreX, y0}, centre);
    addChild(outer.get(), kStreetZ, kOuterRingTag);
    // A plain pointer for the spin; the sprite itself has just become a child of the street.
    bluezone2 = outer.get();
    eng::Ptr<eng::Sprite> inner = spriteAt("bluezone1.png", {kCentreX, y0}, centre);
    addChild(inner.get(), kStreetZ, kInnerRingTag);
    bluezone1 = inner.get();
    eng::Ptr<eng::Sprite> yellow = spriteAt("yellow.png", {kCentreX, y0 - kYellowBelow}, centre);
    addChild(yellow.get(), kStreetZ, kYellowTag);

    eng::Ptr<eng::Sprite> robot1 = buildRobot(kRobot1, y0);
    eng::Ptr<eng::Sprite> robot2 = buildRobot(kRobot2, y0);
    addChild(robot1.get(), kStreetZ, kRobot1Tag);
    addChild(robot2.get(), kStreetZ, kRobot2Tag);
}

void SpaceStationStreet::bluezoneSpin(float) {
    // One degree a call, so a full turn takes 360 frames; the opposite signs make the rings
    // counter-rotate.
    bluezone2->setRotation(bluezone2->rotation() + 1);
    bluezone1->setRotation(bluezone1->rotation() - 1);
}

void SpaceStationStreet::describe(StreetDescription& into) const {
    into.keep("nextCreateHeight", nextCreateHeight).keep("nextRestInterval", nextRestInterval);
}
