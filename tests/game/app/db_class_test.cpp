/*
 * Checks the shared DBClass object against the engine's key-value store and a recording audio
 * backend. A test that needs stored values sets them, calls persist() and only then calls store(),
 * because the object reads its values while it is being built. Later calls work on that same
 * object until purgeSharedInstance() destroys it, after which the next store() reads the file
 * again. The second half checks the two street-mix tables, the lookup that picks a row from them
 * by mode and round, and the repeatable start from a fixed seed.
 */
#include "app/DBClass.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <map>
#include <string>

#include "engine_fixture.h"
#include "screens/BackAsteroid.h"
#include "ship/Pod.h"

namespace {

using Op = eng::RecordingAudio::Op;
using Call = eng::RecordingAudio::Call;

// Ownership is kept as the strings "0" and "1", not as booleans. Tests copy this map and flip
// single entries, so comparing whole maps also catches an entry too many.
const std::map<std::string, std::string> kNoShipsOwned = {
    {"ship_yellow", "0"},   {"ship_lightgreen", "0"}, {"ship_green", "0"},
    {"ship_seagreen", "0"}, {"ship_blue", "0"},       {"ship_purple", "0"},
};

// The helpers keep nothing themselves and ask the singletons on each call, so they still work
// after the object was purged or the store closed.
class DBClassTest : public eng::test::EngineTest {
  protected:
    eng::KeyValueStore& defaults() { return eng::KeyValueStore::instance(); }
    // Makes what was set durable and drops the store's memory of it, so the next reads come
    // from the file as in a new process.
    void persist() {
        // The flush comes first because close() drops the values held in memory.
        defaults().flush();
        defaults().close();
    }
    // The first call builds the object, which reads the store, sets the volumes and starts the
    // music, so seeding has to come before it. The reference is dead after purgeSharedInstance();
    // take a new one then.
    DBClass& store() { return *DBClass::sharedInstance(); }
    // Reads the volume that reached the audio backend, so a test sees the combined result of
    // switch and fade and not just the factors DBClass keeps.
    float musicVolume() { return eng::audio().musicVolume(); }
    float effectsVolume() { return eng::audio().effectsVolume(); }
};

// Nothing is seeded here, so the values are the ones chosen when a key is absent.
TEST_F(DBClassTest, FirstStartOnACleanStore) {
    DBClass& s = store();
    EXPECT_EQ(s.round, 1);
    EXPECT_EQ(s.maxRound, 1);
    // This is the fixed record of round 1. Another round without stored keys would give 0, 0, 0,
    // as round 7 does in RoundStartRecords.
    EXPECT_EQ(s.startPoint->startHeight, 128);
    EXPECT_EQ(s.startPoint->createHeight, 0);
    EXPECT_EQ(s.startPoint->restInterval, 1);
    EXPECT_EQ(s.coins, 0);
    EXPECT_EQ(s.medals, (std::map<int, std::string>{{1, "0"}, {2, "0"}, {3, "0"}, {4, "0"}}));
    EXPECT_EQ(s.ownedShips, kNoShipsOwned);
    EXPECT_EQ(s.highScore, 0.0);
    EXPECT_FALSE(s.soundOff);
    EXPECT_FALSE(s.effectOff);
    EXPECT_FALSE(s.vibrateOff);
    EXPECT_EQ(s.musicBase, 1.0);
    EXPECT_EQ(s.effectBase, 1.0);
    EXPECT_FALSE(s.tutorialDone);
    EXPECT_FALSE(s.joined);
    EXPECT_TRUE(s.firstTitle);
    EXPECT_FALSE(s.newMaxRound);
    EXPECT_FALSE(s.paused);
    EXPECT_FALSE(s.pausePending);
    EXPECT_EQ(s.pauseKind, 0);
    EXPECT_EQ(s.interruptBits, 0);
    EXPECT_EQ(s.playMode, 0);
    EXPECT_EQ(s.titleChoice, 1);
    EXPECT_EQ(s.lobbyState, 1);
    EXPECT_EQ(s.currentMusic, 1);
    EXPECT_EQ(s.currentScene, 0);
    EXPECT_EQ(s.userDefaults, &eng::KeyValueStore::instance());
    EXPECT_EQ(s.audio, &eng::audio());
    EXPECT_EQ(s.texts.get(), MyLocal::sharedLocal());
    ASSERT_NE(s.pod, nullptr);
    EXPECT_EQ(s.pod->shipId, 0);
    EXPECT_EQ(s.pod->lives, 3);
    ASSERT_NE(s.background, nullptr);
    // The background is built with the store but hangs on no node yet; the field adds it as its
    // own child later.
    EXPECT_EQ(s.background->parent(), nullptr);
    EXPECT_EQ(musicVolume(), 1.0f);
    EXPECT_EQ(effectsVolume(), 1.0f);
    EXPECT_EQ(DBClass::sharedInstance(), &s);
}

TEST_F(DBClassTest, StartUpSetsVolumesThenLoadsSoundsAndPlaysThePeaceMusic) {
    store();
    // The whole list is compared, so the order counts and an extra call fails too. The volumes
    // come before playMusic, so the music starts at the right loudness.
    const std::vector<Call> expected = {
        {Op::setMusicVolume, "", false, 0, 1.0f},   {Op::setEffectsVolume, "", false, 0, 1.0f},
        {Op::preloadEffect, "buttonClick_Low.m4a"}, {Op::preloadEffect, "buttonClick_High.m4a"},
        {Op::preloadMusic, "back_peace.m4a"},       {Op::preloadMusic, "back_warning.m4a"},
        {Op::playMusic, "back_peace.m4a", true},
    };
    EXPECT_EQ(recordedAudio().calls(), expected);
}

TEST_F(DBClassTest, StartUpReadsEveryPersistedValue) {
    // The current round starts at maxRound, so the start point must come from the startData5 keys:
    // _1 is the start height, _2 the create height and _3 the rest interval.
    defaults().setInt("maxRound", 5);
    defaults().setInt("startData5_1", 3488);
    defaults().setInt("startData5_2", 3200);
    defaults().setInt("startData5_3", 9);
    defaults().setInt("myCoin", 250);
    // Gives 11, 21, 31 and 41, all different, so a medal read from the wrong key shows.
    for (int i = 1; i <= 4; ++i) defaults().setInt("myMedals" + std::to_string(i), 10 * i + 1);
    defaults().setBool("ship_green", true);
    defaults().setBool("ship_purple", true);
    defaults().setBool("ship_red", true);  // ship 0 has no entry whatever is stored
    defaults().setDouble("myHighScore", 98765.0);
    defaults().setBool("vibrateEnable", true);
    defaults().setBool("tutorial", true);
    defaults().setBool("joined", true);
    persist();

    DBClass& s = store();
    EXPECT_EQ(s.maxRound, 5);
    EXPECT_EQ(s.round, 5);
    EXPECT_EQ(s.startPoint->startHeight, 3488);
    EXPECT_EQ(s.startPoint->createHeight, 3200);
    EXPECT_EQ(s.startPoint->restInterval, 9);
    EXPECT_EQ(s.coins, 250);
    EXPECT_EQ(s.medals, (std::map<int, std::string>{{1, "11"}, {2, "21"}, {3, "31"}, {4, "41"}}));
    auto ships = kNoShipsOwned;
    ships["ship_green"] = ships["ship_purple"] = "1";
    EXPECT_EQ(s.ownedShips, ships);
    EXPECT_EQ(s.highScore, 98765.0);
    // The key says enable, but a stored true sets the off flag. The sound switches work the same
    // way.
    EXPECT_TRUE(s.vibrateOff);
    EXPECT_FALSE(s.soundOff);
    EXPECT_TRUE(s.tutorialDone);
    EXPECT_TRUE(s.joined);
}

TEST_F(DBClassTest, RoundStartRecords) {
    defaults().setInt("startData1_1", 999);  // round 1 always starts at the fixed record
    defaults().setInt("startData2_1", 3456);
    defaults().setInt("startData2_2", 3168);
    defaults().setInt("startData2_3", 4);
    defaults().setInt("startData9_2", 77);  // only one of round 9's keys
    persist();
    struct Case {
        int round, startHeight, createHeight, restInterval;
    };
    // Round 7 has no keys and reads as zeros; round 9 has one key, and its two missing values
    // become 0 on their own. Round 1 comes last, so 128, 0, 1 has to replace the values of round 9
    // and cannot be left over from the start.
    const Case cases[] = {
        {2, 3456, 3168, 4},
        {7, 0, 0, 0},
        {9, 0, 77, 0},
        {1, 128, 0, 1},
    };
    DBClass& s = store();
    for (const Case& c : cases) {
        s.setRound(c.round);
        EXPECT_EQ(s.getRound(), c.round);
        EXPECT_EQ(s.startPoint->startHeight, c.startHeight) << "round " << c.round;
        EXPECT_EQ(s.startPoint->createHeight, c.createHeight) << "round " << c.round;
        EXPECT_EQ(s.startPoint->restInterval, c.restInterval) << "round " << c.round;
    }
    EXPECT_EQ(s.maxRound, 1);  // setRound does not touch the highest round
}

// A stored true switches the channel off: with soundEnable true, soundOff is true and
// setSoundVolume(1) still ends at 0.
TEST_F(DBClassTest, SwitchesAreStoredInTheirOffSense) {
    struct Case {
        bool soundEnable, effectEnable;
        float music, effects;  // after setSoundVolume(1) / setEffectVolume(1)
    };
    // The fourth combination, both channels on, is the state FirstStartOnACleanStore checks.
    const Case cases[] = {{true, false, 0, 1}, {false, true, 1, 0}, {true, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "sound " << c.soundEnable << " effect " << c.effectEnable);
        // Without the purge the object of the previous case would be returned and the new values
        // would not be read. In the first case there is nothing to destroy yet, which is allowed.
        DBClass::purgeSharedInstance();
        defaults().setBool("soundEnable", c.soundEnable);
        defaults().setBool("effectEnable", c.effectEnable);
        persist();
        DBClass& s = store();
        EXPECT_EQ(s.soundOff, c.soundEnable);
        EXPECT_EQ(s.effectOff, c.effectEnable);
        EXPECT_EQ(musicVolume(), c.soundEnable ? 0.0f : 1.0f);
        EXPECT_EQ(effectsVolume(), c.effectEnable ? 0.0f : 1.0f);
        // Going to 0 first makes the following 1 meaningful: a channel that is on has to come back
        // up, and one that is off has to stay silent.
        s.setSoundVolume(0);
        s.setEffectVolume(0);
        EXPECT_EQ(musicVolume(), 0.0f);
        EXPECT_EQ(effectsVolume(), 0.0f);
        s.setSoundVolume(1);
        s.setEffectVolume(1);
        EXPECT_EQ(musicVolume(), c.music);
        EXPECT_EQ(effectsVolume(), c.effects);
    }
}

// fadeIn and fadeOut only set the starting factor, 0 or 1; the Up and Down calls do the steps.
// After three steps the music stands at 0.3 and the effects at 0.7. The comparison is approximate
// because a tenth has no exact binary form.
TEST_F(DBClassTest, FadesStepByATenthAndStopAtTheirEnds) {
    DBClass& s = store();
    s.fadeInSoundVolume();
    s.fadeOutEffectVolume();
    for (int i = 1; i <= 3; ++i) {
        s.soundVolumeUp();
        s.effectVolumeDown();
        EXPECT_NEAR(musicVolume(), 0.1 * i, 1e-6);
        EXPECT_NEAR(effectsVolume(), 1.0 - 0.1 * i, 1e-6);
    }
    // Already at the end: the factor stays, the volume is applied again.
    s.fadeOutSoundVolume();
    // fadeOutSoundVolume() put the factor at 1, so a step up has no room left. Exact comparison
    // works here because the factor was set and not summed up from tenths.
    s.soundVolumeUp();
    EXPECT_EQ(s.musicFade, 1.0);
    EXPECT_EQ(musicVolume(), 1.0f);
    s.fadeInEffectVolume();
    s.effectVolumeDown();
    EXPECT_EQ(s.effectFade, 0.0);
    EXPECT_EQ(effectsVolume(), 0.0f);
    // A whole fade in from silence reaches full volume.
    s.fadeInEffectVolume();
    // Ten steps of a tenth may miss 1 by rounding, hence the tolerance below.
    for (int i = 0; i < 10; ++i) s.effectVolumeUp();
    EXPECT_NEAR(effectsVolume(), 1.0, 1e-6);
}

TEST_F(DBClassTest, FadesAreScaledByTheSwitch) {
    defaults().setBool("soundEnable", true);
    persist();
    DBClass& s = store();
    s.fadeInSoundVolume();
    for (int i = 0; i < 5; ++i) s.soundVolumeUp();
    // The factor moves on while the channel is off: five steps give 0.5, yet the backend volume
    // stays 0.
    EXPECT_NEAR(s.musicFade, 0.5, 1e-9);
    EXPECT_EQ(musicVolume(), 0.0f);
}

TEST_F(DBClassTest, InterruptBitsAreOnlyAdded) {
    DBClass& s = store();
    s.setInterupt(1);
    s.setInterupt(2);
    EXPECT_EQ(s.getInterupt(), 3);
    // Setting a bit twice must change nothing: 3 with 2 set again stays 3, where an addition would
    // give 5. The resume bit then adds 4 and makes 7.
    s.setInterupt(2);
    EXPECT_EQ(s.getInterupt(), 3);
    s.setInterupt(DBClass::kInterruptResume);
    EXPECT_EQ(s.getInterupt(), 7);
    s.resetInterupt();
    EXPECT_EQ(s.getInterupt(), 0);
}

TEST_F(DBClassTest, HudLabelsShowLivesAndTotalScore) {
    DBClass& s = store();
    // Updates before the play scene registered its labels do nothing.
    s.updateLifeCntLabel();
    s.updateStreetScoreLabel();

    auto life = eng::Label::create("", "", 20);
    auto score = eng::CharMapLabel::create("0", "scorefont.png", 18, 25, '0');
    scene()->addChild(life.get());
    scene()->addChild(score.get());
    s.setLabel(life.get(), score.get());
    // 1200 + 34 shows 1234. The sum is rounded to the nearest whole number: 1234.4 stays 1234 and
    // 1234.6 becomes 1235.
    s.previousRoundsScore = 1200.0;
    s.roundScore = 34.0;
    s.updateStreetScoreLabel();
    EXPECT_EQ(score->string(), "1234");
    s.roundScore = 34.4;
    s.updateStreetScoreLabel();
    EXPECT_EQ(score->string(), "1234");
    s.roundScore = 34.6;
    s.updateStreetScoreLabel();
    EXPECT_EQ(score->string(), "1235");
    s.pod->lives = 7;
    s.updateLifeCntLabel();
    EXPECT_EQ(life->string(), "7");

    // The play scene goes; a late update must not reach freed labels.
    life->removeFromParent();
    score->removeFromParent();
    life = nullptr;
    score = nullptr;
    s.updateLifeCntLabel();
    s.updateStreetScoreLabel();
    // The scene and the test have both let go of the label, so it is the reference held in the
    // store that keeps it readable.
    EXPECT_EQ(s.lifeLabel->string(), "7");
}

TEST_F(DBClassTest, PodPositionIsHandedOutAsACopy) {
    DBClass& s = store();
    s.pod->position = {224, 3488};
    eng::Vec2 p = s.getPodP();
    EXPECT_EQ(p, eng::Vec2(224, 3488));
    // Changing the returned vector must leave the pod where it is, at x 224.
    p.x = 0;
    EXPECT_EQ(s.pod->position.x, 224);
}

TEST_F(DBClassTest, StopEffectWithHandleStopsThatEffect) {
    DBClass& s = store();
    eng::AudioHandle handle = s.audio->playEffect("warning.m4a", true);
    // The store takes the handle as an int, hence the cast. The last recorded call must carry the
    // same handle.
    s.stopEffectWithHandle(static_cast<int>(handle));
    EXPECT_TRUE(recordedAudio().loopingEffects().empty());
    EXPECT_EQ(recordedAudio().calls().back(), (Call{Op::stopEffect, "", false, handle}));
}

TEST_F(DBClassTest, DestructionUnloadsTheClicksAndShutsAudioDown) {
    store();
    // Drops the calls made at start-up, so the list below holds just those of the destruction.
    recordedAudio().takeCalls();
    DBClass::purgeSharedInstance();
    const std::vector<Call> expected = {
        {Op::unloadEffect, "buttonClick_Low.m4a"},
        {Op::unloadEffect, "buttonClick_High.m4a"},
        {Op::shutdown},
    };
    EXPECT_EQ(recordedAudio().calls(), expected);
    // A second purge must add no calls, and the next sharedInstance() must build a new object.
    DBClass::purgeSharedInstance();  // nothing left to destroy
    EXPECT_EQ(recordedAudio().calls().size(), expected.size());
    EXPECT_NE(DBClass::sharedInstance(), nullptr);
}

// --- street-mix tables

int percent(const BalanceValue* row, int kind) {
    // The columns hold decimal strings. std::stoi throws on text that is not a number, which fails
    // the test.
    return std::stoi(row->streetPercents[kind]);
}

// Bit k-1 of the row index switches kind k on, and kind 0 is always on. Row 5 is binary 101, so
// kinds 1 and 3 get 12 each and kind 0 keeps the remaining 76.
TEST_F(DBClassTest, StageTableRowsFollowTheBitsOfTheirIndex) {
    // Indexed by the number of bits set, not by kind: one extra kind gets 20, seven get 8 each.
    const int sharePerKind[8] = {0, 20, 12, 10, 8, 7, 7, 8};
    DBClass& s = store();
    // This has to stop the test on failure, because the loop below indexes all 128 rows.
    ASSERT_EQ(s.balanceTable.size(), 128u);
    for (int i = 0; i < 128; ++i) {
        const BalanceValue* row = s.balanceTable[i].get();
        const int n = static_cast<int>(std::bitset<7>(i).count());
        EXPECT_EQ(row->streetFlags[0], "1") << "row " << i;
        int sum = 0;
        for (int k = 1; k < 8; ++k) {
            const bool on = (i >> (k - 1)) & 1;
            EXPECT_EQ(row->streetFlags[k], on ? "1" : "0") << "row " << i << " kind " << k;
            EXPECT_EQ(percent(row, k), on ? sharePerKind[n] : 0) << "row " << i << " kind " << k;
            sum += percent(row, k);
        }
        EXPECT_EQ(percent(row, 0) + sum, 100) << "row " << i;
    }
    // Two rows are written out in full, so a mistake in the formula above cannot hide one in the
    // table.
    const BalanceValue* row5 = s.balanceTable[5].get();
    EXPECT_EQ(row5->streetPercents,
              (BalanceValue::Column{"76", "12", "0", "12", "0", "0", "0", "0"}));
    EXPECT_EQ(s.balanceTable[127]->streetPercents,
              (BalanceValue::Column{"44", "8", "8", "8", "8", "8", "8", "8"}));
}

TEST_F(DBClassTest, UnlimitedTableCopiesTheRowsThatEnableKindsZeroToK) {
    // What kind 0 keeps when k further kinds share the row: for k = 5 that is 100 - 5 * 7 = 65.
    const int kindZero[8] = {100, 80, 76, 70, 68, 65, 58, 44};
    DBClass& s = store();
    ASSERT_EQ(s.multyBalanceTable.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        const BalanceValue* row = s.multyBalanceTable[k].get();
        // (1 << k) - 1 has the lowest k bits set: k = 3 gives stage row 7, where kinds 0 to 3 are
        // on.
        const BalanceValue* source = s.balanceTable[(1 << k) - 1].get();
        EXPECT_NE(row, source) << "row " << k << " is a copy";
        EXPECT_EQ(row->streetFlags, source->streetFlags) << "row " << k;
        EXPECT_EQ(row->streetPercents, source->streetPercents) << "row " << k;
        EXPECT_EQ(percent(row, 0), kindZero[k]) << "row " << k;
    }
}

TEST_F(DBClassTest, RowLookupByModeAndRound) {
    DBClass& s = store();
    struct Case {
        int mode, round;
        const BalanceValue* row;
    };
    // The row index is the round minus one, held within the table: in mode 1 round 129 and above
    // use row 127, in mode 2 round 9 and above use row 7, and rounds below 1 use row 0. Pointers
    // are compared because the last rows of both tables have equal contents.
    const Case cases[] = {
        {1, 1, s.balanceTable[0].get()},      {1, 2, s.balanceTable[1].get()},
        {1, 3, s.balanceTable[2].get()},      {1, 128, s.balanceTable[127].get()},
        {1, 129, s.balanceTable[127].get()},  {1, 1000, s.balanceTable[127].get()},
        {2, 1, s.multyBalanceTable[0].get()}, {2, 8, s.multyBalanceTable[7].get()},
        {2, 9, s.multyBalanceTable[7].get()}, {2, 50, s.multyBalanceTable[7].get()},
        {1, 0, s.balanceTable[0].get()},      {2, -3, s.multyBalanceTable[0].get()},
    };
    for (const Case& c : cases) {
        s.playMode = c.mode;
        s.round = c.round;
        EXPECT_EQ(s.balanceRowForRound(), c.row) << "mode " << c.mode << " round " << c.round;
    }
    // Stage round 2 has doors at 20 %; round 3 crash bricks at 20 % and no doors.
    s.playMode = 1;
    s.round = 2;
    // Round 2 uses row 1, with 20 for kind 1 and 80 for kind 0. Rolls 0 to 19 fall to kind 1, and
    // kind 0 takes the rest from 20 on.
    EXPECT_EQ(BalanceValue::pickKindIndex(s.balanceRowForRound()->streetPercents, 19), 1);
    EXPECT_EQ(BalanceValue::pickKindIndex(s.balanceRowForRound()->streetPercents, 20), 0);
    s.round = 3;
    EXPECT_EQ(BalanceValue::pickKindIndex(s.balanceRowForRound()->streetPercents, 0), 2);
    EXPECT_EQ(BalanceValue::pickKindIndex(s.balanceRowForRound()->streetPercents, 19), 2);
}

TEST_F(DBClassTest, StageRoundOneDrawsOnlyOriginalStreets) {
    DBClass& s = store();
    s.playMode = 1;
    s.round = 1;
    // Round 1 uses row 0, which gives kind 0 all 100 percent, so no roll may produce another kind.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(BalanceValue::drawKindIndex(s.balanceRowForRound()->streetPercents), 0);
}

}  // namespace

namespace {

TEST_F(DBClassTest, AHostSeedReplacesTheTimeSoTheStartIsRepeatable) {
    // The background draws its tiles from the generator while the store is built.
    auto startWith = [](long seed) {
        // The seed has to be set before sharedInstance(), because building the store already draws
        // from the generator.
        DBClass::setRandomSeed(seed);
        DBClass& s = *DBClass::sharedInstance();
        std::vector<float> layout;
        for (const auto& [key, tile] : s.background->tiles)
            for (const auto& star : tile->children()) layout.push_back(star->position().x);
        // One more draw shows that the generator also ends up at the same point, not just that the
        // stars match.
        layout.push_back(float(lrand48() % 1000));
        DBClass::purgeSharedInstance();
        return layout;
    };
    auto first = startWith(42);
    EXPECT_EQ(startWith(42), first);
    // A different seed must change the layout; otherwise a constant layout would pass the check
    // above.
    EXPECT_NE(startWith(43), first);
}

}  // namespace
