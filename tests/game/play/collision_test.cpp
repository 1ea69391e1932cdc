/*
 * Checks what the shuttle meets in its row, hits and items alike, and what the row it leaves
 * behind pays. The fixture builds a round, stops its scheduled checks and puts a street with a
 * settable code under the shuttle, so a case decides what each check finds and how many run.
 * Results are read from the shared store, the pod, the scene tree, the recorded sounds and the
 * recorded activity calls. Frames are stepped only where animations or scheduled callbacks matter,
 * and startRound() must come before check(), which needs its game and row.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../online/recording_activity.h"
#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine_fixture.h"
#include "field/BackIMGs.h"
#include "field/OriginalStreet.h"
#include "field/StreetParent.h"
#include "field/TimeLimit.h"
#include "online/JNIBridge.h"
#include "play/GetCoin.h"
#include "play/GetPoint.h"
#include "play/MainGame.h"
#include "play/PlayUI.h"
#include "ship/Pod.h"
#include "ship/ShuttleParent.h"
#include "street_helpers.h"

namespace {

using Op = eng::RecordingAudio::Op;

using street_test::FixedStreet;
using street_test::rowKey;

constexpr int kStartY = 128;  // the shuttle's row at the start of round 1

// A round in the running scene with the drill and the scheduled checks stopped, so that a test
// runs each collision check itself. The shuttle's own row is a FixedStreet.
class CollisionTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        store = DBClass::sharedInstance();
        JNIBridge::getInstance()->setJNI(online_test::kActivityClass);
    }

    // The round leaves the scene and the reference to it is dropped before the base fixture takes
    // the rest down.
    void TearDown() override {
        if (game) game->removeFromParent(true);
        game = nullptr;
        EngineTest::TearDown();
    }

    // A new round of play mode `mode`; replaces the one before.
    void startRound(int mode) {
        if (game) game->removeFromParent(true);
        game = nullptr;
        // The play scene purges the texture cache when it goes.
        struct Picture {
            const char* name;
            int width, height;
        };
        // Added after the old round has gone, or its purge would take them away again, and before
        // the new round is made. The widths fix the frame counts seen below: effect3.png is 220
        // wide, four frames of 55, and coinrotation.png is 102 wide, six frames of 17.
        for (const Picture& p :
             {Picture{"effect1.png", 300, 50}, Picture{"effect2.png", 300, 50},
              Picture{"effect3.png", 220, 50}, Picture{"effect4.png", 114, 35},
              Picture{"effect5.png", 96, 32}, Picture{"empty.png", 32, 32},
              Picture{"ship_red_black.png", 40, 40}, Picture{"cover.png", 480, 320},
              Picture{"coinrotation.png", 102, 17}})
            addPicture(p.name, p.width, p.height);
        // MainGame is made without arguments, so the mode, the round and the shuttle have to be in
        // the store first.
        store->playMode = mode;
        store->setRound(1);
        store->previousRoundsScore = 0;
        store->pod->createShuttle(0);
        game = eng::make<MainGame>();
        scene()->addChild(game.get());
        // Were the checks still scheduled, stepping frames would advance the effect timers too,
        // and the counts of 40 and 100 checks in the cases below would no longer hold.
        game->stopCheckBoom();
        game->stopTimeOut();
        game->field->timeLimit->stopUpper();
        row = eng::make<FixedStreet>();
        row->createStreet(0, kStartY);
        game->field->streets[rowKey(kStartY)] = row;
        // A fixed seed makes the random draws repeatable. The sounds and activity calls made while
        // building the round are thrown away, so a case counts only its own.
        srand48(kSeed);
        recordedAudio().takeCalls();
        activity.calls.clear();
    }

    Pod& pod() { return *store->pod; }

    // One collision check that finds `code` in the shuttle's row.
    void check(int code = 0) {
        // The code goes back to 0 afterwards, so a later check finds nothing unless the case asks
        // for it. The 0.05 is the interval at which a running round makes its checks.
        row->code = code;
        game->checkBoom(0.05f);
        row->code = 0;
    }
    void checks(int count) {
        for (int i = 0; i < count; ++i) check();
    }

    // Empties the whole audio record, music calls included, so two uses in a row never report the
    // same effect twice.
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> names;
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == Op::playEffect) names.push_back(call.name);
        return names;
    }

    int vibrations() const {
        return int(std::count(activity.calls.begin(), activity.calls.end(), "myVibrate()"));
    }

    // The text of the HUD timer of `kind`, or "none".
    std::string timerText(int kind) const {
        ItemProgressView* view = game->hud->itemView(kind);
        return view ? view->timerLabel->string() : "none";
    }

    // The item name is the child with tag 900; with no such child the cast gives null and the text
    // is "none".
    std::string itemLabelText() const {
        auto* label = dynamic_cast<eng::Label*>(game->childByTag(900));
        return label ? label->string() : "none";
    }

    online_test::RecordingActivity activity;
    DBClass* store = nullptr;
    eng::Ptr<MainGame> game;
    eng::Ptr<FixedStreet> row;
};

TEST_F(CollisionTest, EachHitCodeTakesItsLivesWithItsAnimation) {
    struct Case {
        int code, livesBefore, livesAfter;
        const char* picture;  // first frame on the hit effect, null for none
        float frameWidth;
    };
    // Codes 1, 6 and 9 cost one life, 3 and 7 cost two, 4 and 5 cost all, 2 and 8 cost none. Lives
    // stop at 0: code 3 with one life left ends at 0, not at -1.
    const Case cases[] = {
        {1, 3, 2, "effect1.png", 50}, {6, 3, 2, "effect1.png", 50}, {9, 3, 2, "effect1.png", 50},
        {3, 3, 1, "effect2.png", 50}, {7, 3, 1, "effect5.png", 32}, {4, 5, 0, "empty.png", 32},
        {5, 5, 0, "effect3.png", 55}, {2, 3, 3, nullptr, 0},        {8, 3, 3, nullptr, 0},
        {1, 1, 0, "effect1.png", 50}, {3, 1, 0, "effect2.png", 50}, {7, 2, 0, "effect5.png", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " with " << c.livesBefore);
        startRound(1);
        pod().lives = c.livesBefore;
        // Scheduled again here so that the case can see a death stop it. The single step below is
        // a third of the interval, too short for a second check.
        game->startCheckBoom();
        check(c.code);
        step();

        const bool damaging = c.picture != nullptr;
        const bool dead = c.livesAfter == 0;
        EXPECT_EQ(pod().lives, c.livesAfter);
        EXPECT_EQ(store->lifeLabel->string(), std::to_string(c.livesAfter));
        EXPECT_EQ(effectsPlayed(), damaging ? std::vector<std::string>{"shuttleBoom.m4a"}
                                            : std::vector<std::string>{});
        EXPECT_EQ(vibrations(), damaging ? 1 : 0);
        EXPECT_EQ(game->isScheduled(&MainGame::shakeScreen), damaging);
        if (damaging) {
            ASSERT_NE(game->hitEffect->texture(), nullptr);
            EXPECT_EQ(game->hitEffect->texture()->name(), c.picture);
            EXPECT_EQ(game->hitEffect->textureRect().size.width, c.frameWidth);
        } else {
            EXPECT_EQ(game->hitEffect->runningActionCount(), 0u);
        }
        // A death starts dieAfter and stops both checkBoom and interuptProcess. Any other outcome
        // keeps those two running and begins the grace, even for codes 2 and 8, which take no
        // life.
        EXPECT_EQ(game->dying, dead);
        EXPECT_EQ(game->isScheduled(&MainGame::dieAfter), dead);
        EXPECT_EQ(game->isScheduled(&MainGame::checkBoom), !dead);
        EXPECT_EQ(game->isScheduled(&MainGame::interuptProcess), !dead);
        EXPECT_EQ((pod().effectFlags & kPodGrace) != 0, !dead);
    }
}

TEST_F(CollisionTest, FatalHitsStopTheMoveAndCrushingSquashesTheLook) {
    startRound(1);
    game->startMovingBackground();
    check(5);
    game->unschedule(&MainGame::dieAfter);  // keep the scene for the animation
    EXPECT_FALSE(game->isScheduled(&MainGame::moveBackground));
    EXPECT_FALSE(pod().moving);
    EXPECT_FLOAT_EQ(game->shuttleSprite->scaleX(), 0.3f);
    step(50);  // four frames of 0.2 s, played once: the last stays
    // The offset 165 is 3 x 55, the fourth frame. Four frames of 0.2 s take 48 steps, so after 50
    // the animation is over and would have moved on if it were repeating.
    EXPECT_EQ(game->hitEffect->textureRect().origin.x, 165);

    startRound(1);
    game->startMovingBackground();
    check(4);
    game->unschedule(&MainGame::dieAfter);
    EXPECT_FALSE(game->isScheduled(&MainGame::moveBackground));
    EXPECT_FLOAT_EQ(game->shuttleSprite->scaleX(), 1.0f);
    // Seven steps are about 0.117 s, just past the first change of picture.
    step(7);  // the blank picture and the ship's black picture take turns every 0.1 s
    EXPECT_EQ(game->hitEffect->texture()->name(), "ship_red_black.png");
}

TEST_F(CollisionTest, StrikingDownAnUnknownShipBlinksTheBlankPictureAlone) {
    for (int ship : {-1, 7, 1000}) {
        SCOPED_TRACE(ship);
        startRound(1);
        pod().shipId = ship;  // as a damaged store could leave it
        check(4);
        game->unschedule(&MainGame::dieAfter);
        EXPECT_EQ(pod().lives, 0);
        // Fourteen steps are about 0.23 s, more than two turns of 0.1 s, so a second picture in
        // the animation would have come up in one of them.
        for (int frame = 0; frame < 14; ++frame) {
            step();
            ASSERT_NE(game->hitEffect->texture(), nullptr);
            EXPECT_EQ(game->hitEffect->texture()->name(), "empty.png");
        }
    }
}

TEST_F(CollisionTest, NoVibrationWhenItIsSwitchedOff) {
    startRound(1);
    store->vibrateOff = true;
    // The switch silences only the vibration; the life is still taken.
    check(1);
    EXPECT_EQ(pod().lives, 2);
    EXPECT_EQ(vibrations(), 0);
}

TEST_F(CollisionTest, SuperAndTheGraceIgnoreEveryHitCode) {
    for (int shield : {int(kPodSuper), int(kPodGrace)}) {
        for (int code = 1; code <= 9; ++code) {
            SCOPED_TRACE(testing::Message() << "shield " << shield << " code " << code);
            startRound(1);
            pod().effectFlags = shield;
            // Both counters start at zero, so neither shield can run out during the one check made
            // here.
            pod().effectTimers[kPodTimerSuper] = 0;
            pod().graceTicks = 0;
            game->startMovingBackground();
            check(code);
            EXPECT_EQ(pod().lives, 3);
            EXPECT_EQ(effectsPlayed(), std::vector<std::string>{});
            EXPECT_FALSE(game->isScheduled(&MainGame::shakeScreen));
            EXPECT_TRUE(game->isScheduled(&MainGame::moveBackground));
            EXPECT_FLOAT_EQ(game->shuttleSprite->scaleX(), 1.0f);
            EXPECT_FALSE(game->dying);
            // Under the grace the check counts one tick. Under Super the ignored hit begins no
            // grace, so the counter stays at 0.
            EXPECT_EQ(pod().graceTicks, shield == kPodGrace ? 1 : 0);  // counted, not restarted
        }
    }
}

TEST_F(CollisionTest, TheGraceLastsFortyChecksAndLeavesAFreshHitEffect) {
    startRound(1);
    check(1);
    // Held by a counted pointer, so the sprite can still be asked for its parent after the game
    // has replaced it.
    eng::Ptr<eng::Sprite> hitSprite = game->hitEffect;
    EXPECT_EQ(pod().graceTicks, 1);  // counted in the check of the hit
    // The hit made tick 1 and these 39 checks bring the count to 40, with the grace still on.
    // Every one of them carries a hit that must cost nothing.
    for (int i = 1; i < 40; ++i) check(1);
    EXPECT_EQ(pod().lives, 2);
    EXPECT_TRUE(pod().effectFlags & kPodGrace);
    EXPECT_EQ(game->hitEffect, hitSprite);

    check(1);  // the 40th check after the hit ends the grace; its hit is still ignored
    EXPECT_EQ(pod().lives, 2);
    EXPECT_FALSE(pod().effectFlags & kPodGrace);
    EXPECT_EQ(hitSprite->parent(), nullptr);
    // The end of the grace swaps in a new sprite under the same tag and depth, with no action
    // running, so the next hit starts from a clean effect.
    ASSERT_NE(game->hitEffect, hitSprite.get());
    EXPECT_EQ(game->childByTag(MainGame::kHitEffectTag), game->hitEffect);
    EXPECT_EQ(game->hitEffect->zOrder(), MainGame::kEffectZ);
    EXPECT_EQ(game->hitEffect->position(), eng::Vec2(240, 144));
    EXPECT_EQ(game->hitEffect->runningActionCount(), 0u);

    check(1);
    EXPECT_EQ(pod().lives, 1);
}

TEST_F(CollisionTest, ADeathEndsTheCheckBeforeTheTimersAdvance) {
    startRound(1);
    pod().lives = 1;
    // Taking the item already counts one tick in the same check, hence the 1 below.
    check(103);  // Small
    ASSERT_EQ(pod().effectTimers[kPodTimerSmall], 1);
    check(3);
    EXPECT_EQ(pod().lives, 0);
    // Had the fatal check gone on to the timers, this would be 2. The grace counter also stays at
    // its end value, since a death begins no grace.
    EXPECT_EQ(pod().effectTimers[kPodTimerSmall], 1);
    EXPECT_EQ(pod().graceTicks, Pod::kGraceEnd);
}

TEST_F(CollisionTest, EachItemShowsItsNameAndSoundAndPaysPointsOnlyInUnlimitedMode) {
    struct Case {
        int kind;
        const char* name;
        int points;
        const char* sound;
        int bit;       // 0 for the items without a timer
        bool hudView;  // the item shows a timer on the HUD
    };
    const Case cases[] = {
        {101, "Super", 100, "super.m4a", kPodSuper, true},
        {102, "Drill Down", 150, "item_take.m4a", 0, false},
        {103, "Small", 150, "item_take.m4a", kPodSmall, true},
        {104, "Reverse", 1500, "item_take.m4a", kPodReverse, true},
        {105, "Blind", 700, "item_take.m4a", kPodBlind, true},
        {106, "Slow", 1000, "item_take.m4a", kPodSlow, true},
        {107, "Drill Reset", 1000, "warning.m4a", 0, false},
        {108, "Stop", 500, "item_take.m4a", kPodStop, true},
        {109, "Life +1", 100, "lifeUp.m4a", 0, false},
        {110, "Coin +1", 100, "coin_Sound_Effect.m4a", 0, false},
    };
    for (int mode : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " item " << c.kind);
            startRound(mode);
            // A score from earlier rounds keeps the two totals apart: an item worth 150 leaves
            // roundScore at 150 while the label reads 1150.
            store->previousRoundsScore = 1000;
            check(c.kind);
            EXPECT_EQ(itemLabelText(), c.name);
            EXPECT_TRUE(game->itemLabelShown);
            EXPECT_EQ(effectsPlayed(), std::vector<std::string>{c.sound});
            // Compared as a whole, so an item that also set another effect, or began the grace as
            // a hit does, would fail here.
            EXPECT_EQ(pod().effectFlags, c.bit);
            // The HUD shows 100 less the timer, and the check that took the item has already
            // counted 1, so it starts at 99.
            EXPECT_EQ(timerText(c.kind), c.hudView ? "99" : "none");
            EXPECT_EQ(pod().lives, c.kind == 109 ? 4 : 3);
            if (mode == 2) {
                EXPECT_EQ(store->roundScore, c.points);
                ASSERT_EQ(game->pointEffects.size(), 1u);
                EXPECT_EQ(game->pointEffects[0]->text->string(), std::to_string(c.points));
                EXPECT_EQ(store->scoreLabel->string(), std::to_string(1000 + c.points));
            } else {
                EXPECT_EQ(store->roundScore, 0);
                EXPECT_TRUE(game->pointEffects.empty());
            }
        }
    }
}

TEST_F(CollisionTest, ItemsTakeHoldOfTheShuttleTheDrillAndTheCoins) {
    startRound(1);
    TimeLimit& drill = *game->field->timeLimit;
    const int line = drill.drillLine;
    const float nodeY = drill.position().y;
    check(102);  // Drill Down
    EXPECT_EQ(drill.drillLine, line - 300);
    EXPECT_FLOAT_EQ(drill.position().y, nodeY - 300);

    // Drill Reset: 350 below the shuttle, the line truncated, the node in layer coordinates.
    pod().position = {224, kStartY + 0.5f};
    game->startCreateHeight = 100;
    check(107);
    // From 128.5, 350 down is -221.5. The line drops the fraction towards zero and becomes -221,
    // while the node keeps it and also subtracts the 100 of startCreateHeight: -221.5 - 100 =
    // -321.5.
    EXPECT_EQ(drill.drillLine, -221);
    EXPECT_FLOAT_EQ(drill.position().y, -321.5f);
    pod().position = {224, kStartY};

    check(103);  // Small
    // The usual size is 32; 0.7 of that is 22.4, and the hit box has the whole number 22.
    EXPECT_EQ(pod().hitWidth, 22);
    EXPECT_EQ(pod().hitHeight, 22);
    EXPECT_FLOAT_EQ(game->shuttleSprite->scale(), 0.7f);

    check(104);  // Reverse waits for the next move
    EXPECT_TRUE(game->reverseRequested);
    EXPECT_EQ(game->reverseFactor, 1);

    check(105);  // Blind
    eng::Node* cover = game->childByTag(105);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->zOrder(), 99);
    EXPECT_EQ(cover->position(), eng::Vec2(240, 160));
    EXPECT_FLOAT_EQ(cover->scale(), 1.9f);

    check(106);  // Slow
    // Half of the usual 3.2.
    EXPECT_DOUBLE_EQ(pod().speed, 1.6);

    check(109);  // Life +1
    EXPECT_EQ(pod().lives, 4);
    EXPECT_EQ(store->lifeLabel->string(), "4");

    const int coins = store->coins;
    check(110);  // Coin +1
    EXPECT_EQ(store->coins, coins + 1);
    EXPECT_EQ(store->userDefaults->getInt("myCoin"), coins + 1);
    EXPECT_EQ(game->hud->coinLabel->string(), std::to_string(coins + 1));
    EXPECT_EQ(game->coinEffects.size(), 1u);
    EXPECT_TRUE(game->isScheduled(&MainGame::getCoinControl));

    // Retaking a running item restarts its timer; Small does not shrink the look again.
    checks(50);
    // A scale that the game does not set itself serves as a mark: shrinking the look again would
    // overwrite or reduce it.
    game->shuttleSprite->setScale(0.5f);
    check(103);
    EXPECT_EQ(pod().effectTimers[kPodTimerSmall], 1);
    EXPECT_FLOAT_EQ(game->shuttleSprite->scale(), 0.5f);
    EXPECT_EQ(timerText(103), "99");
    EXPECT_EQ(game->hud->itemViews.back()->kind, 103);  // moved to the end of the row
}

TEST_F(CollisionTest, UnknownCodesDoNothing) {
    startRound(2);
    // These lie around and between the known ranges: 0 and 10 on either side of the hits, 100 and
    // 111 on either side of the items. Unlimited mode is used so that an item taken by mistake
    // would also show in the score.
    for (int code : {0, 10, 55, 100, 111, 500, -1}) {
        SCOPED_TRACE(code);
        check(code);
        EXPECT_EQ(pod().lives, 3);
        EXPECT_EQ(pod().effectFlags, 0);
        EXPECT_EQ(store->roundScore, 0);
        EXPECT_EQ(game->childByTag(900), nullptr);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{});
    }
}

TEST_F(CollisionTest, EachTimedEffectEndsInTheHundredthCheckAfterItWasTaken) {
    struct Case {
        int kind, bit;
    };
    for (const Case& c : {Case{101, kPodSuper}, Case{103, kPodSmall}, Case{104, kPodReverse},
                          Case{105, kPodBlind}, Case{106, kPodSlow}, Case{108, kPodStop}}) {
        SCOPED_TRACE(c.kind);
        startRound(1);
        eng::Ptr<eng::Sprite> superSprite = game->superEffect;
        check(c.kind);
        // Cleared after the item is taken, so that a request found at the end can only come from
        // the effect running out.
        game->unreverseRequested = false;
        // One tick from the taking check and 99 from these make 100: the HUD reads 0 but the
        // effect still holds. The next check is the one that ends it.
        checks(99);
        EXPECT_EQ(pod().effectFlags, c.bit);
        EXPECT_EQ(timerText(c.kind), "0");

        check();
        EXPECT_EQ(pod().effectFlags, 0);
        EXPECT_EQ(timerText(c.kind), "none");
        EXPECT_EQ(pod().hitWidth, 32);
        EXPECT_FLOAT_EQ(game->shuttleSprite->scale(), 1.0f);
        EXPECT_DOUBLE_EQ(pod().speed, 3.2);
        EXPECT_EQ(game->childByTag(105), nullptr);
        // Ending Reverse asks for the turn back; the other effects must leave the request alone.
        EXPECT_EQ(game->unreverseRequested, c.kind == 104);
        if (c.kind == 101) {
            // Super gets a new idle sprite under its old tag, much as the hit effect does when the
            // grace ends.
            EXPECT_EQ(superSprite->parent(), nullptr);
            EXPECT_NE(game->superEffect, superSprite.get());
            EXPECT_EQ(game->childByTag(MainGame::kSuperEffectTag), game->superEffect);
            EXPECT_EQ(game->superEffect->zOrder(), 200);
            EXPECT_EQ(game->superEffect->runningActionCount(), 0u);
            EXPECT_EQ(pod().effectTimers[kPodTimerSuper], 0);
        }
        checks(5);  // nothing more happens once ended
        EXPECT_EQ(pod().effectFlags, 0);
    }
}

TEST_F(CollisionTest, TheBlindCoverClosesInAndOpensAgain) {
    startRound(1);
    std::vector<float> scales;
    check(105);
    for (int i = 0; i < 100; ++i) {
        // Entry i is the scale after i + 1 checks, the taking check included. It falls by 0.1 a
        // check from 1.9 to 1.0 at entry 9, stays there through entry 89, then rises by 0.1 to 2.0
        // at entry 99. The check after that removes the cover.
        scales.push_back(game->childByTag(105)->scale());
        check();
    }
    EXPECT_EQ(game->childByTag(105), nullptr);
    const std::vector<int> at = {0, 8, 9, 50, 89, 90, 98, 99};
    const std::vector<float> expected = {1.9f, 1.1f, 1.0f, 1.0f, 1.0f, 1.1f, 1.9f, 2.0f};
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(scales[size_t(at[i])], expected[i], 1e-5) << "after check " << at[i];
}

TEST_F(CollisionTest, EffectsEndingInTheSameCheckAllEnd) {
    startRound(1);
    check(1);  // a hit for the grace
    ASSERT_EQ(pod().lives, 2);
    for (int kind : {101, 103, 104, 105, 106, 108}) check(kind);
    // Bring every timer to its last check.
    pod().effectTimers = {100, 100, 100, 100, 100, 100};
    // The grace ends in the check that finds 40 ticks, as the six items do at 100. All seven
    // therefore end together, and ending one must not make the check skip another flag or HUD
    // timer.
    pod().graceTicks = 40;
    check();
    EXPECT_EQ(pod().effectFlags, 0);
    EXPECT_TRUE(game->hud->itemViews.empty());
    EXPECT_EQ(game->childByTag(105), nullptr);
    EXPECT_EQ(pod().hitWidth, 32);
    EXPECT_DOUBLE_EQ(pod().speed, 3.2);
    EXPECT_TRUE(game->unreverseRequested);
}

TEST_F(CollisionTest, StopHaltsOnlyTheOriginalStreetsThatExist) {
    startRound(1);
    auto addOriginal = [&](int y) {
        auto street = eng::make<OriginalStreet>();
        street->createStreet(kStreetOriginal, y, 0, 1.5);
        game->field->streetLayer->addChild(street.get(), 91);
        game->field->streets[rowKey(float(y))] = street;
        return street.get();
    };
    auto moving = [](OriginalStreet* s) { return s->isScheduled(&OriginalStreet::moveObstacle); };
    OriginalStreet* before = addOriginal(384);
    ASSERT_TRUE(moving(before));
    check(108);
    EXPECT_FALSE(moving(before));
    // Added while Stop is running, and it moves all the same: the halt reaches the streets present
    // when the item is taken and is not applied to later ones.
    OriginalStreet* after = addOriginal(416);
    EXPECT_TRUE(moving(after));
    // The taking check and these 100 bring Stop to its end, which sets the halted street moving
    // again.
    checks(100);
    EXPECT_TRUE(moving(before));
    EXPECT_TRUE(moving(after));
}

TEST_F(CollisionTest, RowCreditByModeAndReverseLine) {
    struct Case {
        int mode;
        bool street, reverseLine, unpassed;
        int points;
        int coins, score;
        bool unpassedAfter;
    };
    const Case cases[] = {
        {1, true, false, true, 40, 0, 0, false},   // stage: plain rows pay nothing but pass
        {1, true, true, true, 40, 1, 0, false},    // a reverse line pays a coin
        {2, true, false, true, 40, 0, 40, false},  // unlimited: the row's points
        {2, true, true, true, 40, 1, 80, false},   // and twice with a reverse line
        {2, true, true, true, 0, 0, 0, true},      // rows without points stay unpassed
        {2, true, true, false, 40, 0, 0, false},   // credited once only
        {2, false, true, true, 40, 0, 0, true},    // no street below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " reverse " << c.reverseLine
                                        << " points " << c.points << " unpassed " << c.unpassed);
        startRound(c.mode);
        store->previousRoundsScore = 1000;
        // The earlier score was written straight into the store, so the label is refreshed by
        // hand; otherwise the cases that pay nothing would compare against an old text.
        store->updateStreetScoreLabel();
        auto below = eng::make<FixedStreet>();
        // Rows are 32 apart, so this is the row directly below the shuttle, the one
        // creditPassedStreet() looks at.
        below->createStreet(0, kStartY - 32);
        below->reverseLine = c.reverseLine;
        below->unpassed = c.unpassed;
        below->pointValue = c.points;
        if (c.street) game->field->streets[rowKey(kStartY - 32)] = below;
        const int coins = store->coins;

        game->creditPassedStreet();
        EXPECT_EQ(store->coins, coins + c.coins);
        EXPECT_EQ(store->userDefaults->getInt("myCoin"), coins + c.coins);
        EXPECT_EQ(game->coinEffects.size(), size_t(c.coins));
        EXPECT_EQ(store->roundScore, c.score);
        EXPECT_EQ(store->scoreLabel->string(), std::to_string(1000 + c.score));
        // A doubled row shows one effect with the whole sum: 40 points on a reverse line give a
        // single "80", not two of 40.
        ASSERT_EQ(game->pointEffects.size(), c.score ? 1u : 0u);
        if (c.score) {
            EXPECT_EQ(game->pointEffects[0]->text->string(), std::to_string(c.score));
        }
        EXPECT_EQ(below->unpassed, c.unpassedAfter);
    }
}

TEST_F(CollisionTest, GainedCoinsAreOnDiskAtOnce) {
    startRound(2);
    const int coins = store->coins;
    auto below = eng::make<FixedStreet>();
    below->createStreet(0, kStartY - 32);
    below->reverseLine = true;
    below->pointValue = 40;
    game->field->streets[rowKey(kStartY - 32)] = below;
    eng::KeyValueStore::instance().close();  // no open connection may cross the fork
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child gains one coin from the item and one from the reverse line. Its exit status tells
    // only whether the count in memory is right; whether the coins were saved is for the parent to
    // find out.
    if (child == 0) {
        check(110);
        game->creditPassedStreet();
        ::_exit(store->coins == coins + 2 ? 0 : 1);  // no destructors: only flushes write
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Closed first, so that the read opens the store afresh. The parent never gained these coins
    // itself, so a count of two more can only come from what the child wrote.
    eng::KeyValueStore::instance().close();
    EXPECT_EQ(eng::KeyValueStore::instance().getInt("myCoin"), coins + 2);
}

TEST_F(CollisionTest, AGainedCoinJumpsUpAndFallsBackInFortyFrames) {
    startRound(1);
    check(110);
    ASSERT_EQ(game->coinEffects.size(), 1u);
    eng::Ptr<GetCoin> first = game->coinEffects[0];
    EXPECT_EQ(first->parent(), game.get());
    EXPECT_EQ(first->position(), eng::Vec2(240, 160));
    ASSERT_NE(first->coin->texture(), nullptr);
    EXPECT_EQ(first->coin->texture()->name(), "coinrotation.png");

    // A model of the jump: the height takes the current speed first, and only then does the speed
    // drop by 0.1. The first frames therefore add 2.0, 1.9, 1.8 and so on.
    double y = 160, speed = 2.0;
    // A picture lasts 0.025 s, one and a half steps, so the pictures show for one step and for two
    // in turn, which is why 34 and 68 appear twice.
    std::vector<float> frameX;
    for (int frame = 1; frame <= 10; ++frame) {
        step();
        y += speed;
        speed -= 0.1;
        EXPECT_NEAR(first->position().y, y, 1e-3) << frame;
        frameX.push_back(first->coin->textureRect().origin.x);
    }
    // Ten of the forty frames are used up.
    EXPECT_EQ(first->life, 30);
    // Six frames of 17 x 17, 0.025 s each, over and over.
    EXPECT_EQ(frameX, (std::vector<float>{0, 17, 34, 34, 51, 68, 68, 85, 0, 0}));

    game->creditPassedStreet();  // no row below: nothing
    row->code = 110;
    game->checkBoom(0.05f);  // a second coin, ten frames younger
    row->code = 0;
    eng::Ptr<GetCoin> second = game->coinEffects.back();
    ASSERT_NE(second, first);
    step(10);
    EXPECT_NEAR(first->position().y, 181, 1e-3);  // the top: 20 frames of 2.0 down to 0.1
    // After 39 frames the height is 160 + 39 x 2.0 - 0.1 x 741 = 163.9, and the coin is still
    // there; the 40th frame removes it.
    step(19);
    EXPECT_EQ(first->parent(), game.get());
    EXPECT_NEAR(first->position().y, 163.9, 1e-3);
    step();
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(game->coinEffects.size(), 1u);
    // The callback serves every coin in the air, so it must outlive the first and stop only when
    // the last has gone.
    EXPECT_TRUE(game->isScheduled(&MainGame::getCoinControl));
    step(10);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_TRUE(game->coinEffects.empty());
    EXPECT_FALSE(game->isScheduled(&MainGame::getCoinControl));
}

TEST_F(CollisionTest, GainedPointsSinkFromAJitteredSpotForFortyFrames) {
    startRound(2);
    // Draws the two numbers ahead, then seeds again so that the game draws the same two. This
    // holds only while the check makes no other draw before placing the points.
    srand48(99);
    const long a = lrand48(), b = lrand48();
    srand48(99);
    check(108);  // Stop: 500 points
    ASSERT_EQ(game->pointEffects.size(), 1u);
    eng::Ptr<GetPoint> point = game->pointEffects[0];
    EXPECT_EQ(point->text->string(), "500");
    EXPECT_EQ(point->text->fontSize(), 15);
    // The remainders are 0 to 2, so x lies in 249 to 251 and y in 133 to 135, the first draw going
    // to x.
    const eng::Vec2 start(float(249 + a % 3), float(133 + b % 3));
    EXPECT_EQ(point->position(), start);
    // One unit down a frame; the 40th frame removes the effect and, as it was the last, stops the
    // callback.
    step(39);
    EXPECT_EQ(point->position(), eng::Vec2(start.x, start.y - 39));
    EXPECT_TRUE(game->isScheduled(&MainGame::getPointControl));
    step();
    EXPECT_EQ(point->parent(), nullptr);
    EXPECT_TRUE(game->pointEffects.empty());
    EXPECT_FALSE(game->isScheduled(&MainGame::getPointControl));
}

TEST_F(CollisionTest, TheItemNameSlidesInAndOutAndANewOneReplacesIt) {
    startRound(1);
    check(109);
    eng::Ptr<eng::Label> label = dynamic_cast<eng::Label*>(game->childByTag(900));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->zOrder(), 900);
    EXPECT_EQ(label->fontSize(), 40);
    EXPECT_EQ(label->position(), eng::Vec2(-200, 160));
    // Thirty steps, half a second, bring the label from -200 to the middle of the screen.
    step(30);
    EXPECT_NEAR(label->position().x, 240, 1e-3);
    step(60 + 60);
    EXPECT_NEAR(label->position().x, -200, 1e-3);
    // The slide has ended after 150 steps; the label is taken away just after that.
    step(2);
    EXPECT_EQ(game->childByTag(900), nullptr);
    EXPECT_FALSE(game->itemLabelShown);

    check(109);
    step(45);
    check(110);
    int names = 0;
    // Counts the children with the label's tag, as a lookup by tag alone would not reveal a second
    // one.
    for (const auto& child : game->children()) names += child->tag() == 900;
    EXPECT_EQ(names, 1);
    EXPECT_EQ(itemLabelText(), "Coin +1");
    EXPECT_TRUE(game->itemLabelShown);
    // The first label was 45 steps into its 150, so its own end would fall about 105 steps from
    // here, well within these 149.
    step(149);  // the replaced label's end does not take the new one away early
    EXPECT_EQ(itemLabelText(), "Coin +1");
    step(2);
    EXPECT_EQ(game->childByTag(900), nullptr);
    EXPECT_FALSE(game->itemLabelShown);
}

TEST_F(CollisionTest, TheRunningRoundChecksEveryTwentiethOfASecond) {
    startRound(1);
    game->startCheckBoom();
    row->code = 110;  // a coin in every check
    const int coins = store->coins;
    // Sixty steps are one second, and a check every 0.05 s makes 20 checks, each paying a coin.
    step(60);
    EXPECT_EQ(store->coins, coins + 20);
    row->code = 1;
    step(3);
    EXPECT_EQ(pod().lives, 2);
    // These 120 steps are 40 checks, the last of which ends the grace while still ignoring its
    // hit. The next three steps make the check that costs a life again.
    step(120);  // the grace ends in the 40th check after the hit
    EXPECT_EQ(pod().lives, 2);
    step(3);
    EXPECT_EQ(pod().lives, 1);
}

TEST_F(CollisionTest, ClimbingCreditsEveryScoringRowOnce) {
    // Sets up the round without startRound(), so the streets are the game's own and its scheduled
    // checks and drill keep running.
    store->playMode = 2;
    store->setRound(1);
    game = eng::make<MainGame>();
    scene()->addChild(game.get());
    step();
    double credited = 0;
    for (int move = 0; move < 14 && !game->dying; ++move) {
        // An upward drag of 40 asks for one move, and the twelve steps give it time to finish. The
        // loop stops early if something on the way kills the shuttle.
        touchDown(1, 240, 100);
        touchMove(1, 240, 140);
        touchUp(1, 240, 140);
        step(12);
    }
    const float y = pod().position.y;
    // The start row is 128 and rows are 32 apart, so 416 is nine rows up; without real progress
    // the checks below would prove little.
    ASSERT_GT(y, 416);
    for (StreetParent* street : game->field->streetsByRow()) {
        // Rows without points are never marked as passed, so they would break the comparison that
        // follows.
        if (street->pointValue <= 0) continue;
        // Passed means at least one full row below the shuttle; the row it stands on and those
        // above must still be unpassed.
        EXPECT_EQ(street->unpassed, street->streetY > y - 32) << street->streetY;
        if (!street->unpassed) credited += street->pointValue * (street->reverseLine ? 2 : 1);
    }
    // Guards against a climb that met no scoring row, in which case the lower bound on the score
    // would hold for nothing.
    EXPECT_GT(credited, 0);
    EXPECT_GE(store->roundScore, credited);  // items may have paid too
    char score[32];
    std::snprintf(score, sizeof score, "%.0f", store->roundScore);
    EXPECT_EQ(store->scoreLabel->string(), score);
}

}  // namespace
