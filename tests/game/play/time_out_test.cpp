#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../online/recording_activity.h"
#include "app/DBClass.h"
#include "engine_fixture.h"
#include "field/BackIMGs.h"
#include "field/LineBoomStreet.h"
#include "field/RestingStreet.h"
#include "field/TimeLimit.h"
#include "field/TrapStreet.h"
#include "online/JNIBridge.h"
#include "play/MainGame.h"
#include "play/PlayUI.h"
#include "ship/Pod.h"
#include "street_helpers.h"

namespace {

using street_test::rowKey;

// A round-1 play scene whose drill checks the test makes itself, one at a time.
class TimeOutTest : public eng::test::EngineTest {
  protected:
    static constexpr float kShuttleY = 128;

    void SetUp() override {
        EngineTest::SetUp();
        store = DBClass::sharedInstance();
        JNIBridge::getInstance()->setJNI(online_test::kActivityClass);
        srand48(kSeed);
        store->playMode = 2;
        store->round = 1;
        store->startPoint->startHeight = int(kShuttleY);
        store->startPoint->createHeight = 0;
        store->startPoint->restInterval = 1;
        store->pod->createShuttle(0);
        game = eng::make<MainGame>();
        scene()->addChild(game.get());
        drill = game->field->timeLimit;
        drill->stopUpper();
        game->stopTimeOut();
        game->stopCheckBoom();
        activity.calls.clear();
        recordedAudio().takeCalls();
    }
    void TearDown() override {
        game->removeFromParent(true);
        game = nullptr;
        EngineTest::TearDown();
    }

    // One drill check with the drill line `line`.
    void checkAt(int line) {
        drill->drillLine = line;
        game->timeOut(0);
    }
    int vibrations() const {
        return int(std::count(activity.calls.begin(), activity.calls.end(), "myVibrate()"));
    }
    template <class Street>
    Street* addStreet(int kind, int y, eng::Node* layer) {
        auto street = eng::make<Street>();
        street->createStreet(kind, y);
        game->field->streets[rowKey(y)] = street;
        if (layer) layer->addChild(street.get(), kind + StreetParent::kZBase);
        return street.get();
    }

    online_test::RecordingActivity activity;
    DBClass* store = nullptr;
    eng::Ptr<MainGame> game;
    TimeLimit* drill = nullptr;
};

// The warning comes on when the drill is within 250 of the shuttle and goes off only once the
// shuttle is more than 300 above it.
TEST_F(TimeOutTest, WarningSwitchesWithAFiftyUnitGap) {
    struct Case {
        int below;  // the drill line this far below the shuttle
        bool warning;
    };
    const Case cases[] = {{360, false}, {250, false}, {249, true},  {200, true},
                          {300, true},  {301, false}, {280, false}, {249, true}};
    eng::RecordingAudio& audio = recordedAudio();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        bool before = game->warningOn;
        checkAt(int(kShuttleY) - c.below);
        EXPECT_EQ(game->warningOn, c.warning);
        EXPECT_EQ(store->currentMusic, c.warning ? 2 : 1);
        auto calls = audio.takeCalls();
        if (before == c.warning) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        using Op = eng::RecordingAudio::Op;
        if (c.warning) {
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0].op, Op::playEffect);
            EXPECT_EQ(calls[0].name, "nearDrill.m4a");
            EXPECT_TRUE(calls[0].loop);
            EXPECT_EQ(game->warningSound, int(calls[0].handle));
            EXPECT_EQ(calls[1], (eng::RecordingAudio::Call{Op::stopMusic}));
            EXPECT_EQ(calls[2],
                      (eng::RecordingAudio::Call{Op::playMusic, "back_warning.m4a", true}));
            EXPECT_EQ(audio.loopingEffects().size(), 1u);
        } else {
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0].op, Op::stopEffect);
            EXPECT_NE(calls[0].handle, 0u);
            EXPECT_EQ(calls[1], (eng::RecordingAudio::Call{Op::stopMusic}));
            EXPECT_EQ(calls[2], (eng::RecordingAudio::Call{Op::playMusic, "back_peace.m4a", true}));
            EXPECT_TRUE(audio.loopingEffects().empty());
        }
    }
}

// A drill more than 600 below is pulled up to 600 below, node and line together; the drill gauge
// shows the line after the pull.
TEST_F(TimeOutTest, LaggingDrillIsPulledUpToSixHundredBelow) {
    struct Case {
        float shuttleY;
        int lineBefore, lineAfter;
    };
    const Case cases[] = {
        {kShuttleY + 700, -232, 228},  // climbed 700 while the drill stood still
        {kShuttleY + 700, 228, 228},   // exactly 600 below: no pull
        {kShuttleY + 700, 229, 229},
        {kShuttleY + 16.5f, -600, -455},  // mid-move: the gap is truncated into the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineBefore);
        store->pod->position.y = c.shuttleY;
        const float nodeBefore = drill->position().y;
        checkAt(c.lineBefore);
        EXPECT_EQ(drill->drillLine, c.lineAfter);
        EXPECT_FLOAT_EQ(drill->position().y,
                        nodeBefore + std::max(0.0f, c.shuttleY - 600 - float(c.lineBefore)));
        EXPECT_EQ(drill->position().x, 0);
        int marker = (185 * c.lineAfter + 46990) / 3710;
        EXPECT_EQ(game->hud->drillMarker->position().y, float(marker));
        EXPECT_FALSE(game->dying);
    }
}

// Every street whose row is at most 89 above the drill line is taken off the field, drawn or not,
// of any kind; the rows' marks stay where they are.
TEST_F(TimeOutTest, DrillSwallowsTheStreetsItReaches) {
    store->pod->position.y = 1000;
    BackIMGs& field = *game->field;
    const int line = 500;
    auto* boom = addStreet<LineBoomStreet>(kStreetLineBoom, 512, field.upperLayer);
    auto* trap = addStreet<TrapStreet>(kStreetTrap, 589, field.upperLayer);
    auto* plain = addStreet<StreetParent>(kStreetOriginal, 590, field.streetLayer);
    addStreet<RestingStreet>(kStreetResting, 448, nullptr);
    auto mark = eng::Sprite::create("reverseline.png");
    field.reverseLineLayer->addChild(mark.get());
    field.reverseLines[rowKey(512)] = mark;
    eng::Ptr<StreetParent> holdBoom(boom), holdTrap(trap);

    checkAt(line);
    EXPECT_EQ(field.streets.count(rowKey(512)), 0u);
    EXPECT_EQ(field.streets.count(rowKey(589)), 0u);
    EXPECT_EQ(field.streets.count(rowKey(448)), 0u);
    EXPECT_EQ(boom->parent(), nullptr);
    EXPECT_EQ(trap->parent(), nullptr);
    EXPECT_EQ(field.streets.count(rowKey(590)), 1u);
    EXPECT_EQ(plain->parent(), field.streetLayer);
    EXPECT_EQ(mark->parent(), field.reverseLineLayer);
    EXPECT_EQ(field.reverseLines.count(rowKey(512)), 1u);
    EXPECT_FALSE(boom->isScheduled(&LineBoomStreet::myAnimation));

    // While the death runs nothing more is swallowed.
    game->dying = true;
    checkAt(line + 100);
    EXPECT_EQ(field.streets.count(rowKey(590)), 1u);
}

// The drill catches the shuttle once its line is less than 108 below the shuttle's cell, whatever
// protects the shuttle from hits.
TEST_F(TimeOutTest, DrillCatchesTheShuttleAtLessThan108Below) {
    struct Case {
        int below;
        int lives;
        int effects;
        bool vibrateOff;
        bool caught;
    };
    const Case cases[] = {
        {108, 1, 0, false, false},
        {107, 3, 0, false, true},
        {107, 9, kPodSuper | kPodGrace, false, true},
        {60, 2, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        Pod& pod = *store->pod;
        pod.lives = c.lives;
        pod.effectFlags = c.effects;
        store->vibrateOff = c.vibrateOff;
        activity.calls.clear();
        game->dying = false;
        game->setTouchEnabled(true);
        game->startMovingBackground();
        game->startCheckBoom();
        game->startTimeOut();
        game->shakeStep = 5;

        checkAt(int(kShuttleY) - c.below);
        EXPECT_EQ(game->dying, c.caught);
        EXPECT_EQ(game->isTouchEnabled(), !c.caught);
        EXPECT_EQ(game->isScheduled(&MainGame::moveBackground), !c.caught);
        EXPECT_EQ(pod.moving, !c.caught);
        EXPECT_EQ(game->isScheduled(&MainGame::checkBoom), !c.caught);
        EXPECT_EQ(game->isScheduled(&MainGame::timeOut), !c.caught);
        EXPECT_EQ(game->isScheduled(&MainGame::shakeScreen), c.caught);
        EXPECT_EQ(game->isScheduled(&MainGame::dieAfter), c.caught);
        EXPECT_EQ(game->shakeStep, c.caught ? 0 : 5);
        EXPECT_EQ(vibrations(), c.caught && !c.vibrateOff ? 1 : 0);
        EXPECT_EQ(pod.lives, c.lives);
        game->unschedule(&MainGame::shakeScreen);
        game->unschedule(&MainGame::dieAfter);
        game->stopMovingBackground();
    }
}

// Steps 0 to 9 push the field and the hit animation by the step's offset; step 10 puts them back
// and ends the shake. The shuttle's look stays where it is.
TEST_F(TimeOutTest, ShakeScreenWalksItsOffsetsAndEnds) {
    const eng::Vec2 offsets[] = {{-4.5f, 4.5f}, {-1.5f, -4.5f}, {4.5f, 6},  {-3, -4.5f},
                                 {3, 6},        {-3, -1.5f},    {4.5f, -6}, {-1.5f, -3},
                                 {3, 1.5f},     {1.5f, 0},      {0, 0}};
    const eng::Vec2 shuttleAt{240, 144};
    game->shakeStep = 0;
    game->schedule(&MainGame::shakeScreen, 0.07f);
    // One step every 0.07 s: 11 steps in 0.77 s.
    const int stepFrames[] = {5, 9, 13, 17, 21, 26, 30, 34, 38, 42, 47};
    int frame = 0;
    for (int s = 0; s < 11; ++s) {
        SCOPED_TRACE(s);
        while (frame < stepFrames[s] - 1) {
            step();
            ++frame;
            ASSERT_EQ(game->shakeStep, s);
        }
        step();
        ++frame;
        EXPECT_EQ(game->shakeStep, s == 10 ? 11 : s + 1);
        EXPECT_EQ(game->field->position(), offsets[s]);
        EXPECT_EQ(game->hitEffect->position(), shuttleAt + offsets[s]);
        EXPECT_EQ(game->shuttleSprite->position(), shuttleAt);
    }
    EXPECT_FALSE(game->isScheduled(&MainGame::shakeScreen));
    step(10);
    EXPECT_EQ(game->shakeStep, 11);
}

// An idle shuttle in round 1: the drill starts 360 below and climbs 40 units a second; the check
// every 0.1 s warns from the line -120 on and catches at 22, the first line above 20.
TEST_F(TimeOutTest, IdleShuttleIsWarnedThenCaughtWhenTheNumbersSay) {
    EXPECT_EQ(drill->drillLine, -232);
    drill->startUpper();
    game->startTimeOut();
    game->startCheckBoom();
    int frames = 0, warnedAt = -1, warnedLine = 0;
    while (!game->dying && frames < 600) {
        step();
        ++frames;
        if (warnedAt < 0 && game->warningOn) {
            warnedAt = frames;
            warnedLine = drill->drillLine;
        }
    }
    ASSERT_TRUE(game->dying);
    // The drill climbs 2 units every third frame and is checked every sixth.
    EXPECT_GE(warnedLine, -120);
    EXPECT_LE(warnedLine, -118);
    EXPECT_GE(warnedAt, 168);
    EXPECT_LT(warnedAt, 174);
    EXPECT_GE(drill->drillLine, 22);
    EXPECT_LE(drill->drillLine, 24);
    EXPECT_GE(frames, 381);
    EXPECT_LT(frames, 387);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(store->pod->lives, store->pod->baseLives);

    // The death sequence stops the drill at its first tick.
    step(6);
    const int stopped = drill->drillLine;
    step(12);
    EXPECT_EQ(drill->drillLine, stopped);
    EXPECT_EQ(store->lastRoundResult, 2);
}

}  // namespace
