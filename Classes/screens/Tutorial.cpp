/*
 * Runs the tutorial as a small state machine in tutorialStep, driven by two frame callbacks.
 * myAnimation runs from the constructor on and plays the intro, the hands' demonstration or the
 * outro, whichever the step asks for. moveBackground is scheduled by an accepted swipe and removed
 * when no further move is queued; through missionCheck it counts moves and advances the step. The
 * intro and outro change the step themselves once their slides are complete. The pod, audio and
 * saved settings are shared through the store, so the constructor resets the pod before use.
 */
#include "screens/Tutorial.h"

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "app/TouchUtil.h"
#include "engine/director.h"
#include "field/BackIMGs.h"
#include "field/TimeLimit.h"
#include "play/ShuttleMove.h"
#include "screens/ScreenCaches.h"
#include "screens/SpaceStation.h"
#include "ship/Pod.h"
#include "ship/ShuttleParent.h"
#include "widgets/ExitQuestion.h"

namespace {

using namespace shuttle_move;

constexpr const char* kMoveSound = "shuttleMove.m4a";

// One mission: its text, the directions a counted move has, the hand that leads the
// demonstration and the way the hands slide.
struct Mission {
    const char* text;
    int bits;
    bool rightHandLeads;
    eng::Vec2 direction;
};
// Steps 2 to 7, then the text of the outro.
constexpr Mission kMissions[] = {
    {"Move Right", kRight, true, {1, 0}},
    {"Move Left", kLeft, false, {-1, 0}},
    {"Move Up", kUp, true, {0, 1}},
    {"Move Down", kDown, false, {0, -1}},
    {"Move UpRight", kUp | kRight, true, {1, 1}},
    {"Move UpLeft", kUp | kLeft, false, {-1, 1}},
};
constexpr const char* kClearText = "Tutorial Clear";

// The arrows: name, rotation and position, in the order of the missions.
struct Arrow {
    const char* name;
    float rotation;
    eng::Vec2 at;
};
// This order must match kMissions and the pointer arrays in the constructor, arrowOfStep and
// visibleArrowName, because all of them are reached by the same index.
constexpr Arrow kArrows[] = {
    {"right", 90, {290, 144}}, {"left", -90, {190, 144}},   {"up", 0, {240, 194}},
    {"down", 180, {240, 94}},  {"upRight", 45, {290, 194}}, {"upLeft", -45, {190, 194}},
};

// Step 2 maps to entry 0 and step 7 to entry 5. Intro, outro and finished give null, which callers
// use to tell whether a mission is running.
const Mission* missionOfStep(int step) {
    if (step < Tutorial::kFirstMission || step > Tutorial::kLastMission) return nullptr;
    return &kMissions[step - Tutorial::kFirstMission];
}

// Packs the field's four direction flags into one mask that can be compared with a mission's bits.
int fieldBits(const BackIMGs& field) {
    return (field.moveUp ? kUp : 0) | (field.moveLeft ? kLeft : 0) |
           (field.moveRight ? kRight : 0) | (field.moveDown ? kDown : 0);
}

}  // namespace

eng::Ptr<eng::Scene> Tutorial::tutorialScene() {
    auto scene = eng::Scene::create();
    auto layer = eng::make<Tutorial>();
    scene->addChild(layer.get());
    return scene;
}

Tutorial::Tutorial() {
    setKeypadEnabled(true);
    backKeyArmed = true;
    store = DBClass::sharedInstance();
    geometry = TestProgramFunc::sharedInstance();
    soundPreload();
    setTouchEnabled(true);
    touchStarts.clear();
    reverseFactor = 1;
    reverseRequested = false;
    unreverseRequested = false;
    rowFactor = 1;

    Pod& pod = *store->pod;
    pod.shuttleConditionReset();
    pod.position = {float(kShuttleAt.x - kCell / 2), float(store->startPoint->startHeight)};

    auto newField = eng::make<BackIMGs>();
    field = newField.get();
    addChild(field);
    // No drill in the tutorial.
    field->timeLimit->removeFromParent(true);
    // The pointer is cleared because the field no longer holds that node and the pointer must not
    // outlast it.
    field->timeLimit = nullptr;

    auto look = pod.createShuttleSprite();
    shuttleSprite = look.get();
    shuttleSprite->setPosition(kShuttleAt);
    addChild(shuttleSprite);

    auto title = eng::Label::create("TUTORIAL", kFont, kFontSize);
    tutorialTitle = title.get();
    tutorialTitle->setPosition(kTitleFrom);
    addChild(tutorialTitle);

    auto left = eng::Sprite::create("hand_left.png");
    leftHand = left.get();
    leftHand->setAnchorPoint({1, 1});
    leftHand->setPosition(kLeftHandFrom);
    addChild(leftHand);
    auto right = eng::Sprite::create("hand_right.png");
    rightHand = right.get();
    rightHand->setAnchorPoint({0, 1});
    rightHand->setPosition(kRightHandFrom);
    addChild(rightHand);

    auto mission = eng::Label::create(kMissions[0].text, kFont, kFontSize);
    missionLabel = mission.get();
    missionLabel->setPosition(kMissionFrom);
    addChild(missionLabel);

    eng::Sprite** arrows[] = {&rightArrow, &leftArrow,    &upArrow,
                              &downArrow,  &upRightArrow, &upLeftArrow};
    for (size_t i = 0; i < std::size(kArrows); ++i) {
        auto arrow = eng::Sprite::create("arrow.png");
        arrow->setRotation(kArrows[i].rotation);
        arrow->setPosition(kArrows[i].at);
        // The arrow of the first mission already shows during the intro; missionCheck swaps arrows
        // from then on.
        arrow->setVisible(i == 0);
        addChild(arrow.get());
        *arrows[i] = arrow.get();
    }

    tutorialStep = kIntro;
    titleIn = handsIn = false;
    // Stays scheduled for the life of the layer; the step alone decides what a frame does.
    schedule(&Tutorial::myAnimation);
}

Tutorial::~Tutorial() {
    soundUnload();
    touchStarts.clear();
    purgeScreenCaches();
    removeAllChildren();
}

void Tutorial::soundPreload() {
    store->audio->preloadEffect(kMoveSound);
}

void Tutorial::soundUnload() {
    store->audio->unloadEffect(kMoveSound);
}

eng::Sprite* Tutorial::arrowOfStep(int step) const {
    eng::Sprite* const arrows[] = {rightArrow, leftArrow,    upArrow,
                                   downArrow,  upRightArrow, upLeftArrow};
    // The intro shares the first mission's arrow.
    if (step == kIntro) return rightArrow;
    if (!missionOfStep(step)) return nullptr;
    return arrows[step - kFirstMission];
}

const char* Tutorial::visibleArrowName() const {
    eng::Sprite* const arrows[] = {rightArrow, leftArrow,    upArrow,
                                   downArrow,  upRightArrow, upLeftArrow};
    for (size_t i = 0; i < std::size(arrows); ++i)
        if (arrows[i] && arrows[i]->isVisible()) return kArrows[i].name;
    return nullptr;
}

// --- swipes and movement

void Tutorial::touchesBegan(const eng::TouchList& touches) {
    // A new touch with a reused id overwrites the old start point.
    for (eng::Touch* touch : touches) touchStarts[touch->id()] = TouchUtil::pointFromTouch(touch);
}

void Tutorial::touchesMoved(const eng::TouchList& touches) {
    moveJudge(touches);
}

void Tutorial::touchesEnded(const eng::TouchList& touches) {
    moveJudge(touches);
}

void Tutorial::moveJudge(const eng::TouchList& touches) {
    // Swipes during the intro still move the shuttle, but no mission is active then, so they are
    // not counted.
    if (tutorialStep >= kOutro) return;
    for (eng::Touch* touch : touches) {
        int bits = judgeSwipe(touchStarts, touch, kSwipeMinLength, swipeStart, swipeCurrent);
        // A touch without a known start ends the whole pass, while one that is not yet a swipe
        // just gives way to the next touch.
        if (bits == kNoStart) return;
        if (bits == kNoSwipe) continue;
        if (takeSwipe(*store->pod, *field, bits)) startMovingBackground();
    }
}

void Tutorial::startMovingBackground() {
    store->pod->moving = true;
    schedule(&Tutorial::moveBackground);
}

// Expects the direction flags to be cleared already, so that the shuttle turns to the rotation for
// no direction.
void Tutorial::stopMovingBackground() {
    changeRotateShuttle();
    unschedule(&Tutorial::moveBackground);
    store->pod->moving = false;
}

void Tutorial::changeRotateShuttle() {
    shuttleSprite->setRotation(rotationForFlags(*field));
}

// The shuttle sprite keeps its position and only rotates; the impression of flight comes from
// scrolling the background by each frame's delta.
void Tutorial::moveBackground(float) {
    Pod& pod = *store->pod;
    // The sound and the mission count belong to the start of a move, so this test has to come
    // before frameStep advances the move.
    if (pod.moveTicks == 0) {
        store->audio->playEffect(kMoveSound);
        missionCheck();
    }
    eng::Vec2 delta = frameStep(pod, *field, reverseFactor * rowFactor, *geometry);
    changeRotateShuttle();
    scrollField(*field, *store->background, pod, delta);
    if (!moveDone(pod)) return;

    field->settleMove();
    // The flags are cleared before the queue is asked, so if nothing follows, stopMovingBackground
    // sees no direction left.
    setDirectionFlags(*field, 0);
    if (!startQueuedMove(pod, *field)) stopMovingBackground();
    rowFactor = 1;
}

// Counts down from five. The fifth matching move brings movesLeft to 0 and opens the next mission
// while that move is still running; moves in other directions neither count nor reset the count.
void Tutorial::missionCheck() {
    const Mission* mission = missionOfStep(tutorialStep);
    if (!mission || fieldBits(*field) != mission->bits) return;
    movesLeft -= 1;
    if (movesLeft > 0) return;

    // Fetched before the step changes, since afterwards arrowOfStep would return the next arrow.
    eng::Sprite* passed = arrowOfStep(tutorialStep);
    // Steps 8 and 9 do not exist, so the last mission jumps from 7 to 10.
    tutorialStep = tutorialStep == kLastMission ? kOutro : tutorialStep + 1;
    resetMission();
    if (passed) passed->setVisible(false);
    // The outro has no arrow, so after the last mission none is visible and the label falls back
    // to the clear text.
    if (eng::Sprite* next = arrowOfStep(tutorialStep)) next->setVisible(true);
    const Mission* nextMission = missionOfStep(tutorialStep);
    missionLabel->setString(nextMission ? nextMission->text : kClearText);
}

// A mission can end in the middle of a demonstration, so hands that are shrunk or displaced go
// back home and the cycle restarts at 0. The outro relies on this too, as it slides the hands out
// from their home places.
void Tutorial::resetMission() {
    movesLeft = kMovesPerMission;
    rightHand->setScale(1);
    rightHand->setPosition(kRightHandHome);
    leftHand->setScale(1);
    leftHand->setPosition(kLeftHandHome);
    animTicks = 0;
}

// --- the hands and labels

void Tutorial::myAnimation(float) {
    if (tutorialStep == kIntro)
        introStep();
    else if (missionOfStep(tutorialStep))
        demonstrationStep();
    else if (tutorialStep == kOutro)
        outroStep();
}

// Title and hands arrive independently. The title needs 64 frames from 352 to 288 while the label
// climbs from -32 to 32; the hands need 60 frames at 2 units each. The first mission waits for the
// slower of the two.
void Tutorial::introStep() {
    if (!titleIn) {
        if (tutorialTitle->position().y > kTitleIn) {
            tutorialTitle->setPosition(tutorialTitle->position() - eng::Vec2(0, 1));
            missionLabel->setPosition(missionLabel->position() + eng::Vec2(0, 1));
        } else {
            titleIn = true;
        }
    }
    if (!handsIn) {
        if (leftHand->position().x < kLeftHandHome.x) {
            leftHand->setPosition(leftHand->position() + eng::Vec2(2, 0));
            rightHand->setPosition(rightHand->position() - eng::Vec2(2, 0));
        } else {
            handsIn = true;
        }
    }
    if (titleIn && handsIn) {
        tutorialStep = kFirstMission;
        animTicks = 0;
        movesLeft = kMovesPerMission;
    }
}

// Must be called during a mission only, because the lookup is dereferenced unchecked; myAnimation
// makes sure of that. One cycle is 120 frames, 60 for the leading hand and 60 for the other.
void Tutorial::demonstrationStep() {
    const Mission& mission = *missionOfStep(tutorialStep);
    eng::Sprite* lead = mission.rightHandLeads ? rightHand : leftHand;
    eng::Sprite* other = mission.rightHandLeads ? leftHand : rightHand;
    eng::Vec2 leadHome = mission.rightHandLeads ? kRightHandHome : kLeftHandHome;
    eng::Vec2 otherHome = mission.rightHandLeads ? kLeftHandHome : kRightHandHome;
    const int t = animTicks;
    // Each hand presses (shrinks), slides 39 units in the mission's direction and lets go.
    if (t < 10)
        lead->setScale(1 - t / 100.0f);
    else if (t < 50)
        lead->setPosition(leadHome + mission.direction * float(t - 10));
    else if (t < 60)
        lead->setScale(0.9f + (t - 50) / 100.0f);
    // The leading hand stays at the end of its slide while it grows back, and jumps home just as
    // the other begins to press.
    if (t == 60) {
        lead->setPosition(leadHome);
        lead->setScale(1);
    }
    if (t >= 60 && t < 70)
        other->setScale(1 - (t - 60) / 100.0f);
    else if (t >= 70 && t < 110)
        other->setPosition(otherHome + mission.direction * float(t - 70));
    else if (t >= 110)
        other->setScale(0.9f + (t - 110) / 100.0f);
    animTicks += 1;
    // Tick 119 leaves the other hand at scale 0.99 and still displaced, so it is put back before
    // the cycle repeats.
    if (animTicks == kDemoFrames) {
        animTicks = 0;
        other->setPosition(otherHome);
        other->setScale(1);
    }
}

// Plays the intro backwards. titleIn and handsIn are still true from the intro and each turns
// false when its part has left the screen; the lobby follows once both are false.
void Tutorial::outroStep() {
    if (titleIn) {
        if (tutorialTitle->position().y < kTitleFrom.y) {
            tutorialTitle->setPosition(tutorialTitle->position() + eng::Vec2(0, 1));
            missionLabel->setPosition(missionLabel->position() - eng::Vec2(0, 1));
        } else {
            titleIn = false;
        }
    }
    if (handsIn) {
        if (leftHand->position().x > kLeftHandFrom.x) {
            leftHand->setPosition(leftHand->position() - eng::Vec2(2, 0));
            rightHand->setPosition(rightHand->position() + eng::Vec2(2, 0));
        } else {
            handsIn = false;
        }
    }
    if (titleIn || handsIn) return;
    setTouchEnabled(false);
    // No branch of myAnimation handles this step, so later frames cannot save the result or
    // replace the scene again.
    tutorialStep = kFinished;
    animTicks = 0;
    movesLeft = kMovesPerMission;
    // Set in memory for the running program and in the user defaults for later starts, flushed
    // before the scene changes.
    store->tutorialDone = true;
    store->userDefaults->setBool("tutorial", true);
    store->userDefaults->flush();
    store->previousRoundsScore = 0;
    eng::Director::instance().replaceScene(SpaceStation::spaceStationScene().get());
}

void Tutorial::keyBackClicked() {
    // The question and its answer in alertFunc work with the same backKeyArmed flag.
    ExitQuestion::ask(this, backKeyArmed, &Tutorial::alertFunc);
}

void Tutorial::alertFunc(MyButton* sender) {
    ExitQuestion::handleAnswer(sender, backKeyArmed);
}
