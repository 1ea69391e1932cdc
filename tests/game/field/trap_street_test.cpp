/*
 * Tests of the trap row, whose two jaws close across the screen when the shuttle reaches it. Most
 * tests place the shuttle by hand, step a single trap through open, closing and shut, and ask
 * checkBoom whether the shuttle is hit. Others cover sounds, sleeping when the shuttle is far
 * above, pausing and removal, and the last one climbs a whole built field. The shuttle position in
 * the store is the shared input, so it has to be set before the step that should react to it.
 */
#include "field/TrapStreet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "field_fixture.h"

namespace field_test {
namespace {

using eng::RecordingAudio;

class TrapStreetTest : public FieldTest {
  protected:
    // A trap row at field y `y`, in the running scene the way the field holds it.
    TrapStreet* makeTrap(int y) {
        auto trap = eng::make<TrapStreet>();
        trap->createStreet(kStreetTrap, y);
        scene()->addChild(trap.get(), kStreetTrap + StreetParent::kZBase);
        // The fixture keeps a reference of its own, so the raw pointer returned here stays valid
        // after a test removes the trap from the scene.
        traps.push_back(trap);
        return trap.get();
    }

    // Writes the position straight into the store without running a frame. checkBoom sees it at
    // once, while the trap state changes only on the next step.
    void placeShuttle(float x, float y) { store->pod->position = {x, y}; }

    std::vector<std::string> playedSounds() {
        std::vector<std::string> names;
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == RecordingAudio::Op::playEffect) names.push_back(call.name);
        return names;
    }

    std::vector<eng::Ptr<TrapStreet>> traps;
};

TEST_F(TrapStreetTest, BuildsAnOpenTrapWithTheJawsUnderTheirHousings) {
    for (const char* name :
         {"trap_left.png", "trap_right.png", "trap2_left.png", "trap2_right.png"})
        addPicture(name, 40, 34);
    struct Case {
        int round, createHeight, y;
        int points;
        float spriteY;
    };
    // The expected points fit 60 + 3 * (round - 1), which gives 441 for round 128 and 444 for
    // round 129, and round 600 shows them held at 444. Sprites are placed relative to the round's
    // create height, 17 above the row: 7008 - 6400 + 17 = 625.
    const Case cases[] = {
        {1, 0, 384, 60, 401},
        {128, 6400, 7008, 441, 625},
        {129, 6400, 6816, 444, 433},
        {600, 0, 512, 444, 529},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        startRound(c.round, 1, c.createHeight + 128, c.createHeight);
        placeShuttle(224, float(c.y - 96));
        TrapStreet* trap = makeTrap(c.y);
        EXPECT_EQ(trap->kind, kStreetTrap);
        EXPECT_EQ(trap->streetY, c.y);
        EXPECT_EQ(trap->pointValue, c.points);
        EXPECT_EQ(trap->trapState, TrapStreet::kTrapOpen);
        EXPECT_EQ(trap->closedTicks, 0);
        EXPECT_FALSE(trap->dormant);
        ASSERT_EQ(trap->childCount(), 4u);

        struct Part {
            eng::Node* node;
            const char* picture;
            eng::Vec2 anchor;
            float x;
            int z, tag;
        };
        // Each jaw is anchored at its inner edge, so its x is the edge that moves towards the
        // middle, while the housings are anchored at the screen edges. The layout mirrors around
        // 240: 480 - 35 = 445.
        const Part parts[] = {
            {trap->leftJaw, "trap_left.png", {1, 0.5f}, 35, 0, eng::kNoTag},
            {trap->rightJaw, "trap_right.png", {0, 0.5f}, 445, 0, eng::kNoTag},
            {trap->childByTag(1), "trap2_left.png", {0, 0.5f}, 0, 1, 1},
            {trap->childByTag(2), "trap2_right.png", {1, 0.5f}, 480, 1, 2},
        };
        for (const Part& p : parts) {
            SCOPED_TRACE(p.picture);
            ASSERT_NE(p.node, nullptr);
            EXPECT_EQ(p.node->parent(), trap);
            EXPECT_EQ(static_cast<eng::Sprite*>(p.node)->texture()->name(), p.picture);
            EXPECT_EQ(p.node->anchorPoint(), p.anchor);
            EXPECT_EQ(p.node->position(), eng::Vec2(p.x, c.spriteY));
            EXPECT_EQ(p.node->zOrder(), p.z);
            EXPECT_EQ(p.node->tag(), p.tag);
        }
        // The housings are drawn over the jaws.
        EXPECT_EQ(trap->children().back()->tag(), 2);
    }
}

// The whole cycle, frame by frame: open while the shuttle is below, springing once it is at most
// 2 below the row, 21 closing frames, 300 shut frames, open again and springing at once.
TEST_F(TrapStreetTest, SpringsClosesInTwentyOneFramesAndStaysShutForThreeHundred) {
    startRound(1, 1);
    placeShuttle(224, 352);
    TrapStreet* trap = makeTrap(384);

    for (float py : {352.0f, 380.0f, 381.9f}) {
        placeShuttle(224, py);
        step();
        EXPECT_EQ(trap->trapState, TrapStreet::kTrapOpen) << py;
    }
    placeShuttle(224, 382);  // two below the row: it springs, the jaws start on the next frame
    step();
    ASSERT_EQ(trap->trapState, TrapStreet::kTrapClosing);
    EXPECT_EQ(trap->leftJaw->position().x, 35);

    placeShuttle(224, 384);
    // The jaws move 10 units a frame each. After 20 frames they stand at 235 and 245, still 10
    // apart, so frame 21 is the first on which they have passed each other. Until then checkBoom
    // stays 0, even with the shuttle right on the row.
    for (int frame = 1; frame <= 21; ++frame) {
        step();
        EXPECT_EQ(trap->leftJaw->position().x, 35 + 10 * frame) << frame;
        EXPECT_EQ(trap->rightJaw->position().x, 445 - 10 * frame) << frame;
        bool met = frame == 21;
        EXPECT_EQ(trap->trapState, met ? TrapStreet::kTrapShut : TrapStreet::kTrapClosing);
        EXPECT_EQ(trap->checkBoom(), met ? kStreetTrap : 0) << frame;
    }
    // The jaws meet with a 10-unit overlap around the middle of the screen.
    EXPECT_EQ(trap->leftJaw->position().x, 245);
    EXPECT_EQ(trap->rightJaw->position().x, 235);

    for (int frame = 1; frame <= 300; ++frame) {
        step();
        ASSERT_EQ(trap->trapState, TrapStreet::kTrapShut) << frame;
        ASSERT_EQ(trap->closedTicks, frame);
        ASSERT_EQ(trap->checkBoom(), kStreetTrap) << frame;
    }
    // The count has reached 300, so this 301st step opens the trap and puts the jaws back at 35
    // and 445 in one go.
    step();
    EXPECT_EQ(trap->trapState, TrapStreet::kTrapOpen);
    EXPECT_EQ(trap->leftJaw->position(), eng::Vec2(35, 401));
    EXPECT_EQ(trap->rightJaw->position(), eng::Vec2(445, 401));
    EXPECT_EQ(trap->checkBoom(), 0);
    step();  // the shuttle is still on the row
    EXPECT_EQ(trap->trapState, TrapStreet::kTrapClosing);
}

TEST_F(TrapStreetTest, ShutJawsHitWithinTwentyOfTheRowWhereverTheShuttleIsSideways) {
    startRound(1, 1);
    placeShuttle(224, 384);
    TrapStreet* trap = makeTrap(384);
    // One frame to spring, 21 to close and one shut.
    step(23);
    ASSERT_EQ(trap->trapState, TrapStreet::kTrapShut);
    struct Case {
        float x, y;
        int expected;
    };
    // The distance has to be less than 20: 364.5 is 19.5 below and hits, 364 is exactly 20 below
    // and misses. The x values far off the screen show that only y matters.
    const Case cases[] = {
        {224, 384, 5}, {-5000, 384, 5}, {9000, 384, 5}, {0, 364.5f, 5}, {480, 403.5f, 5},
        {224, 364, 0}, {224, 404, 0},   {224, 352, 0},  {224, 416, 0},  {224, 1000, 0},
    };
    for (const Case& c : cases) {
        placeShuttle(c.x, c.y);
        EXPECT_EQ(trap->checkBoom(), c.expected) << c.x << ", " << c.y;
    }
}

// A shuttle climbing through the row frame by frame, at the slowest and fastest ship speeds,
// pausing on the row for a while before it climbs on.
TEST_F(TrapStreetTest, OnlyAShuttleStillOnTheRowWhenTheJawsMeetIsHit) {
    struct Case {
        double speed;
        int waitOnRow;
        bool hit;
    };
    // At 4.5 the trap springs on the seventh frame, at 383.5, and the jaws meet 21 frames later.
    // After 12 frames of waiting the shuttle is 22.5 above the row on the 18th of those frames,
    // already out of range. After 20 it is still at 384 on the 21st and is hit.
    const Case cases[] = {
        {3.2, 0, false}, {4.5, 0, false}, {3.2, 10, false}, {4.5, 12, false},
        {3.2, 20, true}, {4.5, 20, true}, {3.2, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " waits " << c.waitOnRow);
        startRound(1, 1);
        placeShuttle(224, 352);
        TrapStreet* trap = makeTrap(384);
        int hitFrames = 0;
        auto climbCell = [&] {
            float from = store->pod->position.y;
            double progress = 0;
            while (progress < 32) {
                // The clamp ends each climb exactly on a cell: at 4.5 seven frames give 31.5 and
                // the eighth stops at 32.
                progress = std::min(progress + c.speed, 32.0);
                placeShuttle(224, from + float(progress));
                step();
                hitFrames += trap->checkBoom() > 0;
            }
        };
        climbCell();
        for (int i = 0; i < c.waitOnRow; ++i) {
            step();
            hitFrames += trap->checkBoom() > 0;
        }
        climbCell();
        climbCell();
        EXPECT_EQ(hitFrames > 0, c.hit) << hitFrames;
        trap->removeFromParent(true);
    }
}

TEST_F(TrapStreetTest, SoundsPlayOnlyWhileTheShuttleIsWithinTwoRows) {
    struct Case {
        float springY, meetY;
        std::vector<std::string> sounds;
    };
    // Each sound is decided by the distance at its own moment, springing or meeting. 65 units
    // either way still plays (449 and 319 around 384), 65.5 does not. A shuttle far above springs
    // the trap all the same, and a sprung trap goes on closing even if the shuttle drops below the
    // row.
    const Case cases[] = {
        {384, 384, {"trapStart.m4a", "trapClose.m4a"}},
        {449, 319, {"trapStart.m4a", "trapClose.m4a"}},
        {449.5f, 384, {"trapClose.m4a"}},
        {384, 480, {"trapStart.m4a"}},
        {480, 480, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.springY << " " << c.meetY);
        startRound(1, 1);
        placeShuttle(224, 320);
        TrapStreet* trap = makeTrap(384);
        step();
        // Takes out what was recorded during setup, so that the comparison covers only the spring
        // and the meeting.
        recordedAudio().takeCalls();
        placeShuttle(224, c.springY);
        step();
        ASSERT_EQ(trap->trapState, TrapStreet::kTrapClosing);
        placeShuttle(224, c.meetY);
        step(21);
        ASSERT_EQ(trap->trapState, TrapStreet::kTrapShut);
        EXPECT_EQ(playedSounds(), c.sounds);
        trap->removeFromParent(true);
    }
}

TEST_F(TrapStreetTest, SleepsFarBelowTheShuttleAndWakesOpenKeepingItsState) {
    startRound(1, 1);
    placeShuttle(224, 384);
    TrapStreet* trap = makeTrap(384);
    // One frame to spring, 21 to close and 100 shut.
    step(23 + 99);
    ASSERT_EQ(trap->trapState, TrapStreet::kTrapShut);
    ASSERT_EQ(trap->closedTicks, 100);

    placeShuttle(224, 684);  // 300 above: not yet
    step(6);
    EXPECT_FALSE(trap->dormant);
    EXPECT_EQ(trap->closedTicks, 106);

    // 301 above is the first whole distance that puts the row to sleep. It wakes only below 200,
    // so a shuttle hovering near one limit does not make the row drop and rebuild its sprites over
    // and over.
    placeShuttle(224, 685);
    step(6);
    ASSERT_TRUE(trap->dormant);
    // Read only now because the count may still advance during the six frames before the sleep
    // check takes effect.
    int ticks = trap->closedTicks;
    EXPECT_EQ(trap->childCount(), 0u);
    EXPECT_EQ(trap->leftJaw, nullptr);
    EXPECT_EQ(trap->rightJaw, nullptr);
    EXPECT_FALSE(trap->isScheduled(&TrapStreet::activityStreet));
    EXPECT_EQ(trap->checkBoom(), 0);
    step(600);
    EXPECT_EQ(trap->trapState, TrapStreet::kTrapShut);
    EXPECT_EQ(trap->closedTicks, ticks);

    placeShuttle(224, 584);  // 200 above: still asleep
    step(6);
    EXPECT_TRUE(trap->dormant);

    placeShuttle(224, 583);
    step(6);
    ASSERT_FALSE(trap->dormant);
    ASSERT_EQ(trap->childCount(), 4u);
    EXPECT_EQ(trap->leftJaw->position(), eng::Vec2(35, 401));
    EXPECT_EQ(trap->rightJaw->position(), eng::Vec2(445, 401));
    EXPECT_NE(trap->childByTag(1), nullptr);
    EXPECT_NE(trap->childByTag(2), nullptr);
    // Still shut, counting on from where it stopped; the fresh jaws stand open until it opens.
    EXPECT_EQ(trap->trapState, TrapStreet::kTrapShut);
    EXPECT_GT(trap->closedTicks, ticks);
    EXPECT_LE(trap->closedTicks, ticks + 6);
    // Steps up to a count of 300 and one more to open: from 104 that is 197 frames, 196 of
    // counting and the one that opens.
    step(301 - trap->closedTicks);
    EXPECT_EQ(trap->trapState, TrapStreet::kTrapOpen);
}

TEST_F(TrapStreetTest, PauseStopsTheCycleAndARemovedRowRunsNothingMore) {
    startRound(1, 1);
    placeShuttle(224, 384);
    TrapStreet* trap = makeTrap(384);
    // One frame to spring and four of closing, so the jaws are caught on their way.
    step(5);
    ASSERT_EQ(trap->trapState, TrapStreet::kTrapClosing);
    float x = trap->leftJaw->position().x;
    trap->stopActivityStreet();
    step(60);
    EXPECT_EQ(trap->leftJaw->position().x, x);
    trap->startActivityStreet();
    step();
    EXPECT_EQ(trap->leftJaw->position().x, x + 10);

    eng::Ptr<TrapStreet> hold = trap;
    trap->removeFromParent(true);
    EXPECT_FALSE(trap->isScheduled(&TrapStreet::activityStreet));
    EXPECT_FALSE(trap->isScheduled(&TrapStreet::checkScreenOut));
    // This is 1616 above the row and would put a live one to sleep, so dormant staying false shows
    // that the distance check has stopped too.
    placeShuttle(224, 2000);
    step(60);
    EXPECT_FALSE(trap->dormant);
    EXPECT_EQ(trap->trapState, TrapStreet::kTrapClosing);
}

// A field of stage round 17 (original and trap streets) climbed cell by cell. Moves into a shut
// trap are refused the way the movement code refuses them: the shuttle waits until it opens.
TEST_F(TrapStreetTest, AFieldWithTrapsIsClimbedCellByCell) {
    startRound(17, 1);
    buildField();
    // Ten moves end in the starting column, never more than one cell to either side of it, and six
    // rows higher. The full 160 moves therefore climb 96 rows, with steps back down onto rows
    // already passed.
    const std::vector<std::pair<int, int>> pattern = {
        {0, 1}, {0, 1}, {1, 1}, {0, 1}, {-1, 0}, {0, 1}, {-1, 1}, {1, 0}, {0, -1}, {0, 1},
    };
    auto validHit = [](int hit) {
        return hit == 0 || hit == 1 || hit == kStreetTrap || (hit >= 101 && hit <= 110);
    };
    int framesPerMove = int(std::ceil(32 / store->pod->speed));
    int frames = 0, waits = 0;
    std::set<int> trapRows;
    float highest = store->pod->position.y;
    for (size_t move = 0; move < 160 && !noMoreStreets; ++move) {
        auto [cx, cy] = pattern[move % pattern.size()];
        eng::Vec2 p = store->pod->position;
        // The cast gives null for a row of another kind, so only traps are waited for. The wait
        // ends because a shut trap opens by itself after its 300 frames; sideways moves stay on
        // the row and skip it.
        auto* target = dynamic_cast<TrapStreet*>(field->streetAtRow(p.y + 32 * float(cy)));
        while (cy != 0 && target && target->trapState == TrapStreet::kTrapShut) {
            step();
            ++frames;
            ++waits;
            ASSERT_TRUE(validHit(field->checkBoomStreet()));
        }
        moveShuttle(cx, cy);
        frames += framesPerMove;
        highest = std::max(highest, store->pod->position.y);
        int hit = field->checkBoomStreet();
        ASSERT_TRUE(validHit(hit)) << hit;
        for (StreetParent* street : field->streetsByRow()) {
            auto* trap = dynamic_cast<TrapStreet*>(street);
            if (!trap) continue;
            // Keyed by row, so a trap seen again after later moves counts once.
            trapRows.insert(trap->streetY);
            EXPECT_EQ(trap->parent(), field->upperLayer);
            EXPECT_EQ(trap->zOrder(), 95);
            EXPECT_EQ(trap->dormant, trap->leftJaw == nullptr);
            EXPECT_EQ(trap->childCount(), trap->dormant ? 0u : 4u);
            // Rows the shuttle has never reached have not sprung.
            if (float(trap->streetY) > highest + 2) {
                EXPECT_EQ(trap->trapState, TrapStreet::kTrapOpen);
            }
        }
        // The number of streets held must not grow with the climb, which covers far more than 40
        // rows.
        EXPECT_LT(field->streets.size(), 40u);
    }
    EXPECT_GT(trapRows.size(), 5u);
    EXPECT_GT(frames, 1400);
}

}  // namespace
}  // namespace field_test
