/*
 * Runs the lobby between rounds as a state machine advanced once a frame: robots dock the shuttle,
 * an unlimited run's round score is counted into its total, and the player then starts a round,
 * opens the garage or leaves. How the last round ended decides the way in, through setSpaceStation
 * and, after a death, sceneTransitionDelay. Button taps set the next state and changeState carries
 * out the movement up to the next resting state. Leaving undoes the docking and ends in the play
 * scene or on the way to the title. The shared DBClass carries rounds, scores and the background
 * between scenes.
 */
#include "screens/SpaceStation.h"

#include <cmath>
#include <cstdio>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "engine/director.h"
#include "online/BVScore.h"
#include "online/JNIBridge.h"
#include "play/MainGame.h"
#include "screens/BackAsteroid.h"
#include "screens/ScreenCaches.h"
#include "ship/Pod.h"
#include "ship/ShuttleParent.h"
#include "widgets/ExitQuestion.h"
#include "widgets/MyAlert.h"
#include "widgets/TestLayerMaskDrag.h"

namespace {

constexpr const char* kScoreSound = "score.wav";
constexpr const char* kFingerSound = "finger.m4a";
constexpr const char* kDoorSound = "door.m4a";
constexpr const char* kPeaceMusic = "back_peace.m4a";

// Seconds between two calls of the delay, so the shuttle appears after about 1 second and the
// docking starts after about 2.
constexpr float kDelayInterval = 0.5f;
// The delay after a death: the background and the shuttle appear at its second call, the
// docking starts at its fourth.
constexpr int kDelayShowTick = 2;
constexpr int kDelayDockTick = 4;
// Where a round leaves the background's back picture.
constexpr eng::Vec2 kBackPictureAt{240, 159};

// Per-frame steps of the docking, in design units or degrees.
constexpr float kDriveStep = 5;
constexpr float kArmStep = 2;
constexpr float kFingerStep = 1.5f;
constexpr float kSlideStep = 5;
constexpr float kPanelStep = 10;
// Must divide 255. In steps of 5 the opacity goes from 0 to exactly 255 in 51 frames; a step of 7
// would reach 252, and the next value, 259, would wrap to 3 in the uint8_t cast, so the fade would
// not end.
constexpr int kShadeStep = 5;

// Where each movement of the docking ends, relative to the centre where it says so.
constexpr float kRobotsInFromCentre = -90;
constexpr float kRobotsOutFromCentre = -300;
// Finger angles are those of robot1Finger. In steps of 1.5 degrees, open to closed takes 18 frames
// and closed to gripping 8.
constexpr float kFingersClosed = -27;
constexpr float kFingersGripping = -15;
constexpr float kFingersOpen = 0;
// The arm limits are compared with the arm's own position, without the centre. The stroke of 20
// units takes 10 frames.
constexpr float kArmReach = 280;
constexpr float kArmRest = 260;
constexpr float kDoorsClosedFromCentre = -25;
constexpr float kDoorsOpenFromCentre = -300;
constexpr float kRoadUpFromCentre = -60;
constexpr float kRoadDownFromCentre = -320;
// The start menu's two resting heights are 60 units apart, 12 frames of sliding.
constexpr float kStartUpFromCentre = -111;
constexpr float kStartGarageFromCentre = -171;
constexpr float kGarageOutFromCentre = 500;

void moveBy(eng::Node* node, float dx, float dy) {
    node->setPosition(node->position() + eng::Vec2(dx, dy));
}

}  // namespace

eng::Ptr<eng::Scene> SpaceStation::spaceStationScene() {
    auto scene = eng::Scene::create();
    auto layer = eng::make<SpaceStation>();
    scene->addChild(layer.get());
    return scene;
}

SpaceStation::SpaceStation() {
    setKeypadEnabled(true);
    backKeyArmed = true;
    setTouchEnabled(true);

    store = DBClass::sharedInstance();
    geometry = TestProgramFunc::sharedInstance();
    // Set before setSpaceStation, which places the shuttle by it; the limits in changeState are
    // measured from it too.
    centre = geometry->centerPosition(this);
    store->currentScene = 2;
    callJava("showAdmob");

    // The music is changed if the round's track is marked as current. Otherwise whatever is
    // playing goes on without a restart.
    if (store->currentMusic == 2) {
        store->audio->stopMusic();
        store->audio->playMusic(kPeaceMusic, false);
        store->currentMusic = 1;
    }
    store->setEffectVolume(1);
    store->setSoundVolume(1);

    soundPreload();
    // roundScoreLeft is counted down, while roundScoreStart keeps the full amount, from which
    // countStep works out its speed.
    roundScoreLeft = roundScoreStart = store->roundScore;
    runTotal = store->previousRoundsScore;
    liftDone = doorsDone = lowerDone = openDone = false;

    store->pod->shuttleConditionReset();
    setSpaceStation();
}

SpaceStation::~SpaceStation() {
    if (webViewOpened) callJava("deleteWebView");
    // The answer guard withdraws the pending web views, round report and sign-in.
    soundUnload();
    shipNames.clear();
    purgeScreenCaches();
}

// Play mode 2 is the unlimited run; any other value is handled as stage play.
bool SpaceStation::unlimited() const {
    return store->playMode == 2;
}

void SpaceStation::callJava(const char* method) {
    JNIBridge::getInstance()->callJava_simple(method);
}

void SpaceStation::soundPreload() {
    for (const char* sound : {kScoreSound, kFingerSound, kDoorSound})
        store->audio->preloadEffect(sound);
}

void SpaceStation::soundUnload() {
    for (const char* sound : {kScoreSound, kFingerSound, kDoorSound})
        store->audio->unloadEffect(sound);
}

// Keeps the layer's state and its copy in the store equal. State changes go through here, as a
// direct write to stationState would leave lobbyState behind.
void SpaceStation::setState(int state) {
    stationState = state;
    store->lobbyState = state;
}

// The frame step is stopped in the resting states kChoosing and kGarageOpen. Code that moves the
// state on from there must also call this, or nothing will move.
void SpaceStation::startChangeState() {
    schedule(&SpaceStation::changeState);
}

void SpaceStation::stopChangeState() {
    unschedule(&SpaceStation::changeState);
}

void SpaceStation::addShuttle() {
    eng::Ptr<ShuttleParent> look = store->pod->createShuttleSprite();
    shuttle = look.get();
    shuttle->setPosition(centre);
    addChild(shuttle, kShuttleZ, kShuttleTag);
}

// Moves the background, which outlives the scenes, under this layer. With centreBackPicture the
// whole background is shifted so that its picture lands on kBackPictureAt: for a picture at (300,
// 100) the background goes to (-60, 59), and the sum is (240, 159).
void SpaceStation::adoptBackground(bool centreBackPicture) {
    BackAsteroid* background = store->background.get();
    if (centreBackPicture && background->backPicture)
        background->setPosition(kBackPictureAt - background->backPicture->position());
    // An extra reference keeps the background alive while it is between two parents.
    eng::Ptr<BackAsteroid> hold(background);
    background->removeFromParent(false);
    addChild(background);
}

// Chooses the way into the lobby by the last result. After a death nothing is built yet and
// sceneTransitionDelay does the rest. A cleared round keeps the store's current round selected.
// Otherwise an unlimited run begins at round 1 and stage play offers maxRound.
void SpaceStation::setSpaceStation() {
    int kind = store->lastRoundResult;
    if (kind == kDied) {
        delayTicks = 0;
        schedule(&SpaceStation::sceneTransitionDelay, kDelayInterval);
        return;
    }
    if (kind == kCleared) {
        callJava("refreshAD");
        adoptBackground(true);
        selectedRound = store->round;
    } else {
        adoptBackground(false);
        if (unlimited()) {
            store->unlimitedRound = 1;
            store->setRound(1);
            selectedRound = 1;
        } else {
            selectedRound = store->maxRound;
            store->setRound(store->maxRound);
        }
    }
    addShuttle();
    // The parts come before the state machine is started, because its first step already moves the
    // robots.
    createComponent(kind);
    setState(kRobotsIn);
    store->audio->playEffect(kFingerSound);
    if (kind == kCleared) schedule(&SpaceStation::bluezoneSpin);
    startChangeState();
}

// Counts its own calls and builds the lobby in two stages: background and shuttle first, then, two
// calls later, the parts and the docking. From there on it matches the end of setSpaceStation. It
// unschedules itself at the last stage, so the docking starts once.
void SpaceStation::sceneTransitionDelay(float) {
    ++delayTicks;
    if (delayTicks == kDelayShowTick) {
        adoptBackground(true);
        addShuttle();
    }
    if (delayTicks != kDelayDockTick) return;
    unschedule(&SpaceStation::sceneTransitionDelay);
    callJava("refreshAD");
    if (unlimited()) {
        // The game-over page reports the round the run ended in; the next run starts at 1.
        BVScore::sharedObject()->state = store->round;
        // Comes after the round has been copied to BVScore, since this resets the round in the
        // store.
        store->setRound(1);
        selectedRound = 1;
    } else {
        selectedRound = store->round;
    }
    createComponent(kDied);
    setState(kRobotsIn);
    store->audio->playEffect(kFingerSound);
    startChangeState();
    schedule(&SpaceStation::bluezoneSpin);
}

void SpaceStation::bluezoneSpin(float) {
    bluezone2->setRotation(bluezone2->rotation() + 1);
    bluezone1->setRotation(bluezone1->rotation() - 1);
}

// Turns all four fingers by the same amount, in mirrored directions; a negative step closes them.
// Because they move together, changeState checks robot1Finger alone.
void SpaceStation::turnFingers(float step) {
    robot1Finger->setRotation(robot1Finger->rotation() + step);
    robot1Finger2->setRotation(robot1Finger2->rotation() - step);
    robot2Finger->setRotation(robot2Finger->rotation() - step);
    robot2Finger2->setRotation(robot2Finger2->rotation() + step);
}

// Moves the start menu and keeps the round selector at the same position. Returns whether it
// moved, so a caller can stay in its state while true. The condition `more` is worked out before
// the move.
bool SpaceStation::slideStart(float dy, bool more) {
    if (!more) return false;
    moveBy(startMenu, 0, dy);
    roundSelector->setPosition(startMenu->position());
    return true;
}

// Takes one step of the current state. A state either moves its parts and breaks, or finds them at
// their limit and sets the next state, whose first step comes a frame later. Arrival runs from
// kRobotsIn through kDocking to kChoosing, with kCounting in between for a finished round of an
// unlimited run. Leaving runs from kUndocking to kRobotsOut. Just the score count uses dt; the
// movements go by frames.
void SpaceStation::changeState(float dt) {
    switch (stationState) {
        case kRobotsIn:
            if (robot1Body->position().x < centre.x + kRobotsInFromCentre) {
                moveBy(robot1Body, kDriveStep, 0);
                moveBy(robot2Body, -kDriveStep, 0);
                break;
            }
            // Placed on the transition, which is passed once per docking, and not in the movement
            // above, which repeats every frame.
            if (!unlimited()) sendRoundReport();
            setState(kFingersClose);
            store->audio->playEffect(kFingerSound);
            break;
        case kFingersClose:
        case kLeaveFingersClose:
            if (robot1Finger->rotation() > kFingersClosed) {
                turnFingers(-kFingerStep);
                break;
            }
            // Arriving and leaving share this closing movement; the state it was entered with
            // decides whether the arms then reach in or draw back.
            setState(stationState == kFingersClose ? kArmsIn : kArmsOut);
            break;
        case kArmsIn:
            if (robot1Arm->position().x < kArmReach) {
                moveBy(robot1Arm, kArmStep, 0);
                moveBy(robot2Arm, -kArmStep, 0);
                break;
            }
            setState(kFingersGrip);
            store->audio->playEffect(kFingerSound);
            break;
        case kFingersGrip:
            if (robot1Finger->rotation() < kFingersGripping) {
                turnFingers(kFingerStep);
                break;
            }
            setState(kDocking);
            store->audio->playEffect(kDoorSound);
            break;
        case kDocking:
            dockStep();
            break;
        case kCounting:
            countStep(dt);
            break;
        case kStartRises:
        case kStartReturns:
            if (slideStart(kSlideStep, startMenu->position().y < centre.y + kStartUpFromCentre))
                break;
            exitMenu->setVisible(true);
            // Also from state 8: a web-view answer in states 8 or 11 hid the page again.
            if (unlimited()) callJava("showWebView");
            setState(kChoosing);
            stopChangeState();
            break;
        case kUndocking:
            undockStep();
            break;
        case kArmsOut:
            if (robot1Arm->position().x > kArmRest) {
                moveBy(robot1Arm, -kArmStep, 0);
                moveBy(robot2Arm, kArmStep, 0);
                break;
            }
            setState(kLeaveFingersOpen);
            store->audio->playEffect(kFingerSound);
            break;
        case kLeaveFingersOpen:
            if (robot1Finger->rotation() < kFingersOpen) {
                turnFingers(kFingerStep);
                break;
            }
            setState(kRobotsOut);
            store->audio->playEffect(kFingerSound);
            break;
        case kRobotsOut:
            if (robot1Body->position().x > centre.x + kRobotsOutFromCentre) {
                moveBy(robot1Body, -kDriveStep, 0);
                moveBy(robot2Body, kDriveStep, 0);
                break;
            }
            // leaveAction was set by the button that started the departure: 1 goes to the play
            // scene, anything else lets the shuttle rise towards the title. kReplaced has no step
            // of its own, and the callbacks are stopped before the scene is replaced.
            if (leaveAction == 1) {
                setTouchEnabled(false);
                setState(kReplaced);
                stopChangeState();
                unschedule(&SpaceStation::bluezoneSpin);
                eng::Director::instance().replaceScene(MainGame::mainGameScene().get());
            } else {
                setState(kShuttleUp);
            }
            break;
        case kShuttleUp:
            shuttleUpStep();
            break;
        case kTitleIn:
            titleInStep();
            break;
        case kStartSinks:
            // First step of the way into the garage: the start menu sinks, the shade darkens, then
            // the panel slides in from the right. kGarageOut and kShadeOut undo this, and
            // kStartReturns raises the menu again.
            if (slideStart(-kSlideStep,
                           startMenu->position().y > centre.y + kStartGarageFromCentre))
                break;
            exitMenu->setVisible(false);
            setState(kShadeIn);
            break;
        case kShadeIn:
            if (garageShade->opacity() < 255) {
                garageShade->setOpacity(uint8_t(garageShade->opacity() + kShadeStep));
                break;
            }
            setState(kGarageIn);
            break;
        case kGarageIn:
            if (garagePanel->position().x > centre.x) {
                moveBy(garagePanel, -kPanelStep, 0);
                break;
            }
            setState(kGarageOpen);
            // The open garage is a resting state, so the frame step stops here.
            stopChangeState();
            break;
        case kGarageOut:
            if (garagePanel->position().x < centre.x + kGarageOutFromCentre) {
                moveBy(garagePanel, kPanelStep, 0);
                break;
            }
            setState(kShadeOut);
            break;
        case kShadeOut:
            if (garageShade->opacity() > 0) {
                garageShade->setOpacity(uint8_t(garageShade->opacity() - kShadeStep));
                break;
            }
            if (unlimited()) callJava("showWebView");
            // Once transparent, the shade is parked 500 units to the right; the garage button puts
            // it back on the centre before the next fade.
            garageShade->setPosition(centre.x + kGarageOutFromCentre, centre.y);
            setState(kStartReturns);
            break;
        default:
            break;
    }
}

// Closes the doors and raises the road side by side. They may finish in different frames, so each
// sets its own flag and the state moves on when both are set.
void SpaceStation::dockStep() {
    if (!doorsDone) {
        if (dropshipLeft->position().x < centre.x + kDoorsClosedFromCentre) {
            moveBy(dropshipLeft, kDriveStep, 0);
            moveBy(dropshipRight, -kDriveStep, 0);
        } else {
            doorsDone = true;
        }
    }
    if (!liftDone) {
        if (road->position().y < centre.y + kRoadUpFromCentre) {
            moveBy(road, 0, kSlideStep);
        } else {
            // The road now stands at its upper limit, so the two spinning zones are stopped and
            // hidden.
            liftDone = true;
            unschedule(&SpaceStation::bluezoneSpin);
            bluezone1->setVisible(false);
            bluezone2->setVisible(false);
        }
    }
    if (!doorsDone || !liftDone) return;
    if (!unlimited()) {
        setState(kStartRises);
        return;
    }
    callJava("showWebView");
    // A new run has no score to count and goes straight to the menu.
    if (store->lastRoundResult != kNewRun) {
        setState(kCounting);
        // The sound loops, so its handle is kept: countStep stops it at the end of the count, and
        // doAction if the player leaves earlier.
        scoreSoundHandle = int(store->audio->playEffect(kScoreSound, true));
    } else {
        setState(kStartRises);
    }
}

// The reverse of dockStep, with the start menu sinking along with the road. In steps of 5 the
// doors need 55 frames from -25 to -300 and the road 52 from -60 to -320, so the state waits for
// the slower of the two.
void SpaceStation::undockStep() {
    if (!lowerDone) {
        if (road->position().y > centre.y + kRoadDownFromCentre) {
            slideStart(-kSlideStep, true);
            moveBy(road, 0, -kSlideStep);
        } else {
            lowerDone = true;
        }
    }
    if (!openDone) {
        if (dropshipLeft->position().x > centre.x + kDoorsOpenFromCentre) {
            moveBy(dropshipLeft, -kDriveStep, 0);
            moveBy(dropshipRight, kDriveStep, 0);
        } else {
            openDone = true;
        }
    }
    if (!lowerDone || !openDone) return;
    setState(kLeaveFingersClose);
    store->audio->playEffect(kFingerSound);
    // The back picture changes after a cleared round and stays the same after a loss or for a new
    // run.
    if (store->lastRoundResult == kCleared) store->background->changeBackImg();
}

void SpaceStation::countStep(float dt) {
    if (roundScoreLeft > 0) {
        // A third of the score per second, so the count lasts about 3 seconds at any frame rate:
        // 900 points at 60 frames a second give 5 a frame. With 100 points the step truncates to
        // 0, and the next line then counts the whole rest at once. That line also keeps the last
        // step from going below zero.
        double step = std::trunc(roundScoreStart / 3 * dt);
        if (step <= 0 || step > roundScoreLeft) step = roundScoreLeft;
        roundScoreLeft -= step;
        runTotal += step;
        if (totalScoreLabel) totalScoreLabel->setString(DBClass::shownScore(runTotal));
        if (roundScoreLabel) roundScoreLabel->setString(DBClass::shownScore(roundScoreLeft));
    }
    // A round score of 0 gets here on the first call and ends the count at once.
    if (roundScoreLeft > 0) return;
    // A death ends the run, so its total is cleared as well; after a cleared round the new total
    // is carried into the next one. The round's score becomes 0 in both cases, so it cannot be
    // added twice.
    if (store->lastRoundResult == kDied) {
        store->roundScore = 0;
        store->previousRoundsScore = 0;
    } else {
        store->previousRoundsScore = runTotal;
        store->roundScore = 0;
    }
    store->stopEffectWithHandle(scoreSoundHandle);
    setState(kStartRises);
}

// Relies on the numeric order of the states: kUndocking to kTitleIn counts as leaving, with
// kCounting taken out by name. A new state has to be numbered with this range in mind.
bool SpaceStation::isLeaving() const {
    return (stationState >= kUndocking && stationState <= kTitleIn && stationState != kCounting);
}

// Starts the departure; kRobotsOut reads the action at its end. The frame step is scheduled here
// because it is stopped while the player chooses.
void SpaceStation::leaveDocking(int action) {
    leaveAction = action;
    marker->setVisible(false);
    setState(kUndocking);
    if (unlimited()) callJava("hideWebView");
    store->audio->playEffect(kDoorSound);
    startChangeState();
}

void SpaceStation::doAction(eng::MenuItem* button) {
    store->audio->playEffect(kClickSound);
    // Taps count just while the menu rests or the score is being counted, and during the count the
    // exit button alone has an effect. The click is heard in any case.
    if (stationState != kChoosing && stationState != kCounting) return;
    int tag = button->tag();
    if (tag == kExitTag) {
        if (stationState == kCounting) {
            // The round's score is dropped; the count's loop stops with it.
            store->roundScore = 0;
            store->stopEffectWithHandle(scoreSoundHandle);
        }
        leaveDocking(0);
        return;
    }
    if (stationState != kChoosing) return;
    switch (tag) {
        case kStartTag:
            if (unlimited()) {
                leaveAction = 1;
                // An unlimited run asks for an online ID first. The state stays kChoosing during
                // the request, and the answer goes to getOnlineID.
                BVScore* score = BVScore::sharedObject();
                score->getOnlineID(score->joinURL(), BVScore::onlineIDAddress(), this,
                                   &SpaceStation::getOnlineID);
                return;
            }
            // Touches go off first, so no further tap can change the selection during the
            // departure.
            setTouchEnabled(false);
            store->setRound(selectedRound);
            leaveDocking(1);
            return;
        case kGarageTag:
            if (unlimited()) callJava("hideWebView");
            garageShade->setPosition(centre);
            setState(kStartSinks);
            startChangeState();
            return;
        case kNextRoundTag:
        case kPrevRoundTag: {
            int step = tag == kNextRoundTag ? 1 : -1;
            selectedRound += step;
            // The selection wraps at both ends. With maxRound 7, next goes from 7 to 8 and so to
            // 1, and previous from 1 to 0 and so to 7.
            if (selectedRound > store->maxRound) selectedRound = 1;
            if (selectedRound < 1) selectedRound = store->maxRound;
            roundLabel->setString(std::to_string(selectedRound));
            roundChangeButtonVisible();
            return;
        }
        case kListLeftTag:
        case kListRightTag:
            turnShipList(tag);
            return;
        default:
            return;
    }
}

// The same departure as the stage start in doAction, with the run also marked as joined in the
// store.
void SpaceStation::gameStart() {
    store->joined = true;
    setTouchEnabled(false);
    store->setRound(selectedRound);
    leaveDocking(1);
}

void SpaceStation::keyBackClicked() {
    ExitQuestion::ask(this, backKeyArmed, &SpaceStation::alertFunc);
}

// Sorts answers by the tag of the alert, two parents above the button, after ExitQuestion has had
// the first look. Without such an alert the tag is kNoTag. The nickname alert leads to the options
// whichever button was pressed.
void SpaceStation::alertFunc(MyButton* button) {
    if (ExitQuestion::handleAnswer(button, backKeyArmed)) return;
    eng::Node* panel = button->parent();
    eng::Node* alert = panel ? panel->parent() : nullptr;
    int question = alert ? alert->tag() : eng::kNoTag;
    if (question == kNicknameAlertTag) {
        if (unlimited()) callJava("hideWebView");
        setTouchEnabled(false);
        leaveForOptions();
        return;
    }
    // Purchase questions use kShipCount consecutive tags from kBuyAlertTag, plus two separate
    // ones. buyShip receives the question's tag, and just the confirm button leads to it.
    bool purchase = (question >= kBuyAlertTag && question <= kBuyAlertTag + kShipCount - 1) ||
                    question == kBuyShip5AlertTag || question == kBuyShip6AlertTag;
    if (purchase && button->tag() == kConfirmButtonTag) buyShip(question);
}
