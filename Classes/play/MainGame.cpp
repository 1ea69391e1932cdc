/*
 * Runs a climbing round from its setup to the hand-over to the next scene. The constructor resets
 * the shared store, builds field, shuttle and HUD, and starts the timed callbacks last. A swipe
 * becomes direction flags on the field; moveBackground uses them up one cell at a time, scrolling
 * the field under a shuttle that stands still on the screen, and finishMove then goes on, stops or
 * clears the round. Requests from elsewhere arrive as bits in the store, read by interuptProcess.
 * Both endings, roundCleared and startDeath with dieAfter, reset the pod's size and speed, because
 * the pod belongs to the store and not to this layer.
 */
#include "play/MainGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "app/TouchUtil.h"
#include "engine/director.h"
#include "field/BackIMGs.h"
#include "field/StreetParent.h"
#include "online/JNIBridge.h"
#include "play/GetCoin.h"
#include "play/GetPoint.h"
#include "play/PlayUI.h"
#include "play/ShuttleMove.h"
#include "screens/BackAsteroid.h"
#include "screens/SpaceStation.h"
#include "ship/Pod.h"
#include "widgets/ExitQuestion.h"

namespace {

// Preloading and unloading both walk this list, so a sound added here is also released when the
// layer is destroyed.
const char* const kSounds[] = {
    "shuttleMove.m4a", "shuttleBoom.m4a", "coin_Sound_Effect.m4a", "lifeUp.m4a",   "super.m4a",
    "item_take.m4a",   "warning.m4a",     "nearDrill.m4a",         "iceCrash.m4a",
};

// From the sixth start of a stage round on, every start makes the street obstacles one step
// sparser, up to ten steps.
constexpr int kFreeAttempts = 5;
constexpr int kMaxRetryRelief = 10;

constexpr float kCheckBoomInterval = 0.05f;
constexpr float kTimeOutInterval = 0.1f;
constexpr float kDieAfterInterval = 0.1f;
// The death hands over to the lobby once the shake has passed this step.
constexpr int kDeathShakeSteps = 6;
constexpr float kDeathFadeSeconds = 2.0f;

// The frame of a climb on which a crash brick throws the shuttle back.
constexpr int kBounceTick = 2;

// Lives are capped late in a run: from `oneLifeFrom` on one life, from `twoLivesFrom` two.
struct LifeCaps {
    int twoLivesFrom;
    int oneLifeFrom;
};
constexpr LifeCaps kStageCaps{150, 200};
constexpr LifeCaps kUnlimitedCaps{10, 13};

std::string formatKey(const char* format, int round) {
    // The longest key, "startData" with an 11-character int and "_1", takes 22 characters and the
    // terminator, so 32 bytes hold it. A longer format would be cut off silently by snprintf.
    char key[32];
    std::snprintf(key, sizeof key, format, round);
    return key;
}

void moveBy(eng::Node* node, eng::Vec2 delta) {
    node->setPosition(node->position() + delta);
}

// The corner of the grid cell nearest to `value`, on one axis.
float nearestCellCorner(float value) {
    // 70 / 32 is about 2.19 and gives 64; 81 / 32 is about 2.53 and gives 96. From half a cell on,
    // the result is the next corner.
    return std::round(std::round(value / MainGame::kCell) * MainGame::kCell);
}

}  // namespace

eng::Ptr<eng::Scene> MainGame::mainGameScene() {
    auto scene = eng::Scene::create();
    auto layer = eng::make<MainGame>();
    scene->addChild(layer.get());
    return scene;
}

// The order of the steps matters: the store comes first because the rest reads it, the field and
// the two heights must exist before the HUD is built from them, and the callbacks start once the
// objects they use are in place.
MainGame::MainGame() {
    setKeypadEnabled(true);
    backKeyArmed = true;

    store = DBClass::sharedInstance();
    geometry = TestProgramFunc::sharedInstance();
    store->currentScene = 3;
    JNIBridge::getInstance()->callJava_simple("showAdmob");
    // A round never starts paused, also when a pause was asked for while the last one ended.
    store->paused = false;
    store->pausePending = false;
    store->pauseKind = 0;

    if (store->playMode == 1) {
        std::string key = formatKey("SMD%d", store->round);
        int attempts = store->userDefaults->getInt(key, 0) + 1;
        store->userDefaults->setInt(key, attempts);
        store->userDefaults->flush();
        // Up to the fifth attempt the relief is 0, the sixth gives 1, the fifteenth 10, and later
        // ones stay at 10. The count is kept per round number and saved at the start, so a round
        // that is left early counts too.
        store->retryRelief = std::clamp(attempts - kFreeAttempts, 0, kMaxRetryRelief);
    }

    setTouchEnabled(false);
    touchStarts.clear();
    shipKeys = {"ship_red",      "ship_yellow", "ship_lightgreen", "ship_green",
                "ship_seagreen", "ship_blue",   "ship_purple"};
    pointEffects.clear();
    coinEffects.clear();

    // A round that died while its move made the station leaves the stop bit raised.
    store->resetInterupt();
    schedule(&MainGame::interuptProcess);

    store->roundScore = 0;
    reverseFactor = 1;
    // Both at once leave the directions normal at the first move.
    reverseRequested = true;
    unreverseRequested = true;
    rowFactor = 1;
    itemLabelShown = false;
    noMoreStreets = false;
    dying = false;

    Pod& pod = *store->pod;
    pod.shuttleConditionReset();
    // The pod's position is the left edge of its cell while the sprite is placed by its middle:
    // 240 - 16 = 224, which is 7 cells of 32.
    pod.position = {float(kShuttleScreenX - kCell / 2), float(store->startPoint->startHeight)};

    auto newField = eng::make<BackIMGs>();
    field = newField.get();
    addChild(field, kFieldZ);

    auto look = pod.createShuttleSprite();
    shuttleSprite = look.get();
    shuttleSprite->setPosition(kShuttleScreenX, kShuttleScreenY);
    addChild(shuttleSprite);

    // Lives carried over from an earlier round are kept, but start at baseLives or more. The caps
    // then set the number outright, whatever was carried over: in play mode 2, round 9 has no cap,
    // rounds 10 to 12 start with 2 lives and round 13 with 1. The higher limit is tested first,
    // since a round past it also passes the lower one.
    pod.lives = std::max(pod.lives, pod.baseLives);
    const LifeCaps& caps = store->playMode == 2 ? kUnlimitedCaps : kStageCaps;
    if (store->round >= caps.oneLifeFrom)
        pod.lives = 1;
    else if (store->round >= caps.twoLivesFrom)
        pod.lives = 2;

    roundFinalPositionCalc();

    auto newHud = eng::make<PlayUI>();
    hud = newHud.get();
    hud->createUI(field->timeLimit->drillLine, startCreateHeight, finalHeight);
    addChild(hud, kHudZ);
    // The store gets this round's labels before the life count is refreshed, so the refresh does
    // not work on labels of an earlier HUD.
    store->setLabel(hud->lifeLabel, hud->scoreLabel);
    store->updateLifeCntLabel();

    auto newHit = eng::make<eng::Sprite>();
    hitEffect = newHit.get();
    hitEffect->setPosition(kShuttleScreenX, kShuttleScreenY);
    addChild(hitEffect, kEffectZ, kHitEffectTag);
    auto newSuper = eng::make<eng::Sprite>();
    superEffect = newSuper.get();
    superEffect->setPosition(kShuttleScreenX, kShuttleScreenY);
    addChild(superEffect, kEffectZ, kSuperEffectTag);

    soundPreload();
    warningOn = false;
    startCheckBoom();
    startTimeOut();
    setTouchEnabled(true);
}

MainGame::~MainGame() {
    soundUnload();
    shipKeys.clear();
    touchStarts.clear();
    pointEffects.clear();
    coinEffects.clear();
    eng::Director& director = eng::Director::instance();
    // These caches belong to the director and are emptied as a whole, not just of the images this
    // round loaded.
    director.spriteFrameCache().removeAllSpriteFrames();
    director.textureCache().removeUnusedTextures();
    director.textureCache().removeAllTextures();
    director.purgeCachedData();
    removeAllChildren();
}

void MainGame::registerWithTouchDispatcher() {
    eng::Director::instance().touchDispatcher().addStandardDelegate(this, 0);
}

void MainGame::keyBackClicked() {
    ExitQuestion::ask(this, backKeyArmed, &MainGame::alertFunc);
}

void MainGame::alertFunc(MyButton* sender) {
    ExitQuestion::handleAnswer(sender, backKeyArmed);
}

void MainGame::soundPreload() {
    for (const char* sound : kSounds) store->audio->preloadEffect(sound);
}

void MainGame::soundUnload() {
    for (const char* sound : kSounds) store->audio->unloadEffect(sound);
}

void MainGame::roundFinalPositionCalc() {
    startCreateHeight = store->startPoint->createHeight;
    finalHeight = startCreateHeight + kRoundSpan;
}

void MainGame::interuptProcess(float) {
    // The bits are read and cleared before they are acted on, so a request raised while this one
    // is being handled stays for the next frame.
    int bits = store->getInterupt();
    store->resetInterupt();
    if (bits & DBClass::kInterruptStopStreets) noMoreStreets = true;
    if (bits & DBClass::kInterruptPause) {
        // Only kind 1 pauses or resumes the round. The kind is cleared along with the handled bit,
        // so a later request has to set it again.
        if (store->pauseKind == 1) pauseRound();
        store->pauseKind = 0;
    }
    if (bits & DBClass::kInterruptResume) {
        if (store->pauseKind == 1) resumeRound();
        store->pauseKind = 0;
    }
}

// The interrupt poll is left running, because the resume request comes in through it. A
// half-finished move keeps its progress and direction flags in the pod and the field, so
// resumeRound can carry it on from the same spot. The paused flag makes moveJudge drop swipes in
// the meantime.
void MainGame::pauseRound() {
    store->setEffectVolume(0);
    store->setSoundVolume(0);
    stopMovingBackground();
    stopCheckBoom();
    stopTimeOut();
    field->timeLimit->stopUpper();
    stopStreetAnimations();
    store->paused = true;
}

void MainGame::resumeRound() {
    store->setEffectVolume(1);
    store->setSoundVolume(1);
    startMovingBackground();
    startCheckBoom();
    startTimeOut();
    field->timeLimit->startUpper();
    startStreetAnimations();
    store->pausePending = false;
    store->paused = false;
}

void MainGame::stopStreetAnimations() {
    for (StreetParent* street : field->streetsByRow()) street->pauseTimers();
}

void MainGame::startStreetAnimations() {
    for (StreetParent* street : field->streetsByRow()) street->resumeTimers();
}

void MainGame::roundCleared(StreetParent* station, NextRoundStart nextStart) {
    setTouchEnabled(false);
    store->round += 1;
    int next = store->round;
    Pod& pod = *store->pod;
    // With maxRound 7, clearing round 3 gives next = 4 and writes nothing, so replaying an old
    // round leaves the saved starts alone. Clearing round 7 gives 8 and saves the start of round 8
    // under the keys startData8_1 to startData8_3.
    if (next >= store->maxRound) {
        eng::KeyValueStore& defaults = *store->userDefaults;
        defaults.setInt(formatKey("startData%d_1", next), int(pod.position.y));
        defaults.flush();
        defaults.setInt(formatKey("startData%d_2", next), nextStart.createHeight);
        defaults.flush();
        defaults.setInt(formatKey("startData%d_3", next), nextStart.restInterval);
        defaults.flush();
        store->maxRound = next;
        // Written after the three start values, so a saved maxRound does not name a round whose
        // start record is still incomplete.
        defaults.setInt("maxRound", store->maxRound);
        defaults.flush();
        store->newMaxRound = true;
    }

    // finishMove clears a round only at an unpassed station, so this keeps the same station from
    // clearing it twice.
    station->unpassed = false;
    unschedule(&MainGame::interuptProcess);
    stopMovingBackground();
    stopCheckBoom();
    stopTimeOut();
    stopWarningSound();
    for (StreetParent* street : field->streetsByRow()) street->stopSliding();

    // A running effect may have changed the hit size, scale or speed. The pod lives on in the
    // store, so without this reset the change would reach the next round.
    pod.hitWidth = pod.hitHeight = kCell;
    shuttleSprite->setScale(1);
    shuttleSprite->setRotation(0);
    pod.speed = Pod::getShuttleSp(pod.shipId);

    // The result is 1 for a cleared round and 2 for a death (see dieAfter); it has to be set
    // before the lobby scene is built.
    store->lastRoundResult = 1;
    eng::Director::instance().replaceScene(SpaceStation::spaceStationScene().get());
}

// The drill check and the street callbacks go on for the moment; the first run of dieAfter, 0.1 s
// later, stops them.
void MainGame::startDeath() {
    // From here on nothing moves, swipes, hits or pauses until dieAfter hands over.
    setTouchEnabled(false);
    stopMovingBackground();
    unschedule(&MainGame::interuptProcess);
    stopCheckBoom();
    dying = true;
    schedule(&MainGame::dieAfter, kDieAfterInterval);
}

void MainGame::dieAfter(float) {
    // Step 7 is the first to pass the limit of 6, about half a second into a shake of one step per
    // 0.07 s. Until then dieAfter keeps coming back and waits.
    if (shakeStep > kDeathShakeSteps) {
        setTouchEnabled(false);
        unschedule(&MainGame::dieAfter);
        shakeStep = 0;
        eng::Director::instance().replaceScene(SpaceStation::spaceStationScene().get(),
                                               kDeathFadeSeconds, eng::kBlack);
    }
    // The stopping is done once, on the first run, as the flag is dropped at its end. Later runs
    // only wait for the shake.
    if (dying) {
        setTouchEnabled(false);
        stopMovingBackground();
        stopCheckBoom();
        stopTimeOut();
        stopWarningSound();
        field->timeLimit->stopUpper();
        stopStreetAnimations();
        // The field fades out as it stands, whatever the next scene does to the shuttle.
        for (StreetParent* street : field->streetsByRow()) street->stopCheckScreenOut();
        Pod& pod = *store->pod;
        pod.hitWidth = pod.hitHeight = kCell;
        shuttleSprite->setRotation(0);
        pod.speed = Pod::getShuttleSp(pod.shipId);
        store->lastRoundResult = 2;
        dying = false;
    }
}

void MainGame::startMovingBackground() {
    // The moving flag and the scheduled callback are switched together here and in
    // stopMovingBackground; changing one alone would leave the pod's state at odds with what runs.
    store->pod->moving = true;
    schedule(&MainGame::moveBackground);
}

void MainGame::stopMovingBackground() {
    // The look follows the flags as they are at this moment, so a caller that gives up the move
    // clears them first, as bounceOffCrashBrick does.
    changeRotateShuttle();
    unschedule(&MainGame::moveBackground);
    store->pod->moving = false;
}

void MainGame::startCheckBoom() {
    schedule(&MainGame::checkBoom, kCheckBoomInterval);
}

void MainGame::stopCheckBoom() {
    unschedule(&MainGame::checkBoom);
}

void MainGame::startTimeOut() {
    schedule(&MainGame::timeOut, kTimeOutInterval);
}

void MainGame::stopTimeOut() {
    unschedule(&MainGame::timeOut);
}

// --- swipes and movement

void MainGame::touchesBegan(const eng::TouchList& touches) {
    // Starts are kept per touch id, so several fingers are judged separately, and a new touch with
    // a used id replaces the old start.
    for (eng::Touch* touch : touches) touchStarts[touch->id()] = TouchUtil::pointFromTouch(touch);
}

void MainGame::touchesMoved(const eng::TouchList& touches) {
    moveJudge(touches);
}

void MainGame::touchesEnded(const eng::TouchList& touches) {
    // The lift is judged as well, so a quick swipe that reaches the needed length only in its last
    // report still counts.
    moveJudge(touches);
}

int MainGame::directionForAngle(double degrees) {
    return shuttle_move::directionForAngle(degrees);
}

void MainGame::setDirectionFlags(int bits) {
    shuttle_move::setDirectionFlags(*field, bits);
}

void MainGame::clearDirectionFlags() {
    setDirectionFlags(0);
}

void MainGame::moveJudge(const eng::TouchList& touches) {
    // Swipes made during a pause are dropped, not queued for the resume.
    if (store->paused) return;
    for (eng::Touch* touch : touches) {
        int bits =
            shuttle_move::judgeSwipe(touchStarts, touch, kSwipeMinLength, swipeStart, swipeCurrent);
        // A touch without a usable start ends the whole batch, while one that is not yet a swipe
        // just lets the next touch have its turn.
        if (bits == shuttle_move::kNoStart) return;
        if (bits == shuttle_move::kNoSwipe) continue;
        if (shuttle_move::takeSwipe(*store->pod, *field, bits)) startMovingBackground();
    }
}

void MainGame::checkMoveTargetP() {
    // The sign carries the reversal: with one factor at -1, s is -32 and moveUp tests the row
    // below; with both at -1 they cancel out and s is 32 again.
    const float s = float(kCell * reverseFactor * rowFactor);
    const eng::Vec2 p = geometry->revisionPosition(store->pod->position);
    // Whether `street` walls the cell whose field corner is (x, y).
    auto shut = [this](const StreetParent& street, float x, float y) {
        // Streets measure heights from the round's start create height: with a start of 320, a row
        // at 352 is asked about as 32.
        return street.wallsCell(eng::Vec2(x, y - float(startCreateHeight)));
    };
    // The row a vertical flag leads to: a wall on the way, or a row closed to entry (a shut
    // trap), clears it.
    auto checkRow = [&](bool& flag, float rowY) {
        if (!flag) return;
        StreetParent* street = field->streetAtRow(rowY);
        // A row without a street has nothing to block the way, so the flag stays.
        if (!street) return;
        // A diagonal move needs both the target cell and the cell straight above or below to be
        // open. If either is walled, only the vertical part is dropped, and the sideways part may
        // still go ahead within the own row.
        bool blocked;
        if (street->closedToEntry())
            blocked = true;
        else if (field->moveRight)
            blocked = shut(*street, p.x + s, rowY) || shut(*street, p.x, rowY);
        else if (field->moveLeft)
            blocked = shut(*street, p.x - s, rowY) || shut(*street, p.x, rowY);
        else
            blocked = shut(*street, p.x, rowY);
        if (blocked) flag = false;
    };
    checkRow(field->moveUp, p.y + s);
    checkRow(field->moveDown, p.y - s);

    // The sideways check comes after the row checks, because those read moveRight and moveLeft as
    // the swipe set them. Clearing a side first would make them test a straight move instead of
    // the diagonal.
    StreetParent* own = field->streetAtRow(p.y);
    if (!own) return;
    if (field->moveRight) {
        if (shut(*own, p.x + s, p.y)) field->moveRight = false;
    } else if (field->moveLeft) {
        if (shut(*own, p.x - s, p.y)) field->moveLeft = false;
    }
}

void MainGame::changeRotateShuttle() {
    shuttleSprite->setRotation(shuttle_move::rotationForFlags(*field));
}

void MainGame::moveBackground(float) {
    Pod& pod = *store->pod;
    // Reversals and walls are looked at only as a move starts, so a one-cell move keeps its
    // direction to the end. The factors must be settled before checkMoveTargetP, which uses them
    // to pick the cells to test.
    if (pod.moveProgress == 0) {
        StreetParent* own = field->streetAtRow(pod.position.y);
        if (own && own->reverseLine) rowFactor = -1;
        if (reverseRequested) {
            reverseFactor = -1;
            reverseRequested = false;
        }
        // Handled after the reverse request, so it wins when both are raised.
        if (unreverseRequested) {
            reverseFactor = 1;
            unreverseRequested = false;
        }
        checkMoveTargetP();
        // Tested after the wall check, so a fully blocked swipe makes no move sound.
        if (field->moveUp || field->moveDown || field->moveLeft || field->moveRight)
            store->audio->playEffect("shuttleMove.m4a");
    }

    // The field moves against the shuttle: a climb scrolls it down.
    frameDelta = shuttle_move::frameStep(pod, *field, reverseFactor * rowFactor, *geometry);
    changeRotateShuttle();
    scrollField(frameDelta);

    if (shuttle_move::moveDone(pod)) {
        // When the round was cleared, the scene is already being replaced, so the rest of the
        // frame is skipped.
        if (!finishMove()) return;
    } else if (pod.moveTicks == kBounceTick && frameDelta.y < 0) {
        bounceOffCrashBrick();
    }
    hud->updateShuttleGauge(pod.position.y, startCreateHeight, finalHeight);
}

void MainGame::scrollField(eng::Vec2 delta) {
    shuttle_move::scrollField(*field, *store->background, *store->pod, delta);
}

bool MainGame::finishMove() {
    Pod& pod = *store->pod;
    StreetParent* own =
        field->finishMove({.createStreets = !noMoreStreets, .markRowBelowPassed = false});
    creditPassedStreet();
    // The station is checked before a queued move can start, so a swipe made on the way in does
    // not carry the shuttle past it. A station that offers no next start is treated like a normal
    // row.
    if (own && own->kind == kStreetSpaceStation && own->unpassed) {
        if (std::optional<NextRoundStart> next = own->nextRoundStart()) {
            roundCleared(own, *next);
            return false;
        }
    }

    // If a queued move starts, moveBackground stays scheduled and begins the next cell in the
    // following frame without a gap.
    if (!shuttle_move::startQueuedMove(pod, *field)) stopMovingBackground();
    // A reversing row affects only the move that starts in it; the next move looks at its own row
    // again.
    rowFactor = 1;
    return true;
}

// Two frames into the climb the shuttle must have covered less than half a cell, so that the
// nearest corner is still the cell it left. Having started at 320 and reached 328, it finds the
// corner 320, looks for bricks in the row at 352, and is moved back by 8.
bool MainGame::bounceOffCrashBrick() {
    Pod& pod = *store->pod;
    StreetParent* above = field->streetAtRow(nearestCellCorner(pod.position.y) + kCell);
    // bumpBarrier decides with the pod's brick power whether the row throws the shuttle back; on
    // false nothing has been moved here and the climb goes on.
    if (!above || !above->bumpBarrier(pod.brickPower)) return false;

    store->audio->playEffect("iceCrash.m4a");
    // Back into the cell the move started from.
    float ey = frameDelta.y != 0 ? pod.position.y - nearestCellCorner(pod.position.y) : 0;
    // An axis that did not scroll gives 0 and is left alone, so a straight climb is corrected in
    // height only.
    float ex = frameDelta.x != 0 ? pod.position.x - nearestCellCorner(pod.position.x) : 0;
    pod.position = pod.position - eng::Vec2(ex, ey);
    // The layers move opposite to the shuttle: with ey = 8 the pod goes down by 8 and the field up
    // by 8, which keeps the two aligned. The upper and reverse-line layers are shifted in height
    // only.
    moveBy(field->streetLayer, {ex, ey});
    store->background->moveBackAsteroid(ex, ey);
    moveBy(field->upperLayer, {0, ey});
    moveBy(field->reverseLineLayer, {0, ey});

    // finishMove does not run for a bounced move, so its state is cleared here, including a queued
    // swipe and the row factor. With the progress at 0, the next swipe starts as a fresh move with
    // its own wall check.
    pod.moveProgress = 0;
    pod.moveTicks = 0;
    pod.queuedMove = 0;
    clearDirectionFlags();
    stopMovingBackground();
    rowFactor = 1;
    return true;
}
