/*
 * Tests of the rising drill and of the bits it is built from. The round tests start a round, build
 * the field, take the drill from it and step frames, comparing its line with its drawn position.
 * The bit tests work on nodes made directly and follow their animation, random velocity and
 * clamped offset. A round has to be started before buildField, since the drill's first line comes
 * from that round's heights.
 */
#include "field/TimeLimit.h"

#include <gtest/gtest.h>

#include <set>

#include "field_fixture.h"

namespace field_test {
namespace {

using TimeLimitTest = FieldTest;

TEST_F(TimeLimitTest, DrillClimbsTwoUnitsEveryTwentiethOfASecond) {
    struct Case {
        int frames;
        int drillLine;
    };
    // The line gains 2 on every third frame: 2 frames leave it at -232, 3 give -230, and 300
    // frames make 100 climbs, so -232 + 200 = -32.
    const Case cases[] = {{0, -232}, {2, -232}, {3, -230}, {30, -212}, {60, -192}, {300, -32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        startRound(1, 1);
        buildField();
        TimeLimit* drill = field->timeLimit;
        step(c.frames);
        EXPECT_EQ(drill->drillLine, c.drillLine);
        EXPECT_FLOAT_EQ(drill->position().y, float(c.drillLine - 18));
        EXPECT_EQ(drill->position().x, 0);
    }
}

TEST_F(TimeLimitTest, DrillStartsBelowTheShuttleOfAnyRoundAndOnlyRisesWhileStarted) {
    startRound(70, 1, 9984 + 128, 9984, 12);
    buildField();
    TimeLimit* drill = field->timeLimit;
    EXPECT_EQ(drill->drillLine, 9984 + 128 - 360);
    // Before the first climb the node stands at -250 even in this high round, while the line
    // already counts from 9752, so y = line - 18 is not expected yet.
    EXPECT_EQ(drill->position(), eng::Vec2(0, -250));
    step(30);
    drill->stopUpper();
    int stopped = drill->drillLine;
    EXPECT_EQ(stopped, 9752 + 20);
    step(300);  // the bits go on jiggling, the drill stays
    EXPECT_EQ(drill->drillLine, stopped);
    drill->startUpper();
    // These 300 frames are 100 climbs from the stopped line; the time spent stopped is not made
    // up.
    step(300);
    EXPECT_EQ(drill->drillLine, stopped + 200);
}

TEST_F(TimeLimitTest, DrillIsFifteenBitsOverItsCase) {
    auto drill = eng::make<TimeLimit>();
    drill->createTimeLimit();
    ASSERT_EQ(drill->drillBits.size(), 15u);
    std::set<int> phases;
    for (size_t i = 0; i < 15; ++i) {
        VerticalNode* bit = drill->drillBits[i].get();
        EXPECT_EQ(bit->parent(), drill.get());
        EXPECT_EQ(bit->zOrder(), 2);
        EXPECT_EQ(bit->position(), eng::Vec2(32.0f * float(i), 30));
        EXPECT_EQ(bit->bitSprite->anchorPoint(), eng::Vec2(0, 0));
        EXPECT_EQ(bit->bitSprite->position(), eng::Vec2(0, float(bit->bitOffset)));
        EXPECT_EQ(bit->bitSprite->textureRect(), eng::Rect(32.0f * bit->bitPhase, 0, 32, 105));
        EXPECT_EQ(bit->bitSprite->runningActionCount(), 1u);
        EXPECT_TRUE(bit->isScheduled(&VerticalNode::elevator));
        phases.insert(bit->bitPhase);
    }
    EXPECT_GT(phases.size(), 1u);
    eng::Node* drillCase = drill->children().back().get();
    EXPECT_EQ(drillCase->zOrder(), 3);
    EXPECT_EQ(drillCase->position(), eng::Vec2(240, 5));
}

TEST_F(TimeLimitTest, BitAnimationStartsAtItsPhaseAndWrapsAround) {
    // Fresh bits sample different starting phases. Phase 3 gives x = 96, 0, 32, 64, each held for
    // 6 frames.
    for (int i = 0; i < 30; ++i) {
        auto bit = eng::make<VerticalNode>();
        scene()->addChild(bit.get());
        for (int frame = 0; frame < 4; ++frame) {
            float x = 32.0f * float((bit->bitPhase + frame) % 4);
            EXPECT_EQ(bit->bitSprite->textureRect(), eng::Rect(x, 0, 32, 105)) << frame;
            step(6);
        }
        bit->removeFromParent(true);
    }
}

// Each frame the velocity takes a random nudge within -2..2 and the bit drifts one unit its way,
// within -10..10.
TEST_F(TimeLimitTest, BitsJiggleWithinTheirRange) {
    auto bit = eng::make<VerticalNode>();
    scene()->addChild(bit.get());
    std::set<int> offsets, velocities;
    for (int frame = 0; frame < 3000; ++frame) {
        int before = bit->bitOffset;
        step();
        int velocity = bit->bitVelocity;
        // Only the sign counts, so velocity 2 moves the bit no faster than 1. The velocity is read
        // after the step because the nudge comes before the drift within a frame.
        int drift = (velocity > 0) - (velocity < 0);
        int expected = std::clamp(before + drift, -10, 10);
        ASSERT_EQ(bit->bitOffset, expected);
        ASSERT_EQ(bit->bitSprite->position(), eng::Vec2(0, float(bit->bitOffset)));
        offsets.insert(bit->bitOffset);
        velocities.insert(velocity);
    }
    EXPECT_EQ(velocities, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_TRUE(offsets.contains(-10));
    EXPECT_TRUE(offsets.contains(10));

    // At the top speed a further push keeps the velocity at 2, and the offset stops at 10.
    bit->stopElevator();
    // Finds a seed whose first draw gives a positive nudge (remainder 3 or 4), then seeds again
    // because the trial draw used that number up.
    for (long seed = 1;; ++seed) {
        srand48(seed);
        if (lrand48() % 5 - 2 <= 0) continue;
        srand48(seed);
        break;
    }
    bit->bitVelocity = 2;
    bit->bitOffset = 10;
    bit->elevator(0);
    EXPECT_EQ(bit->bitVelocity, 2);
    EXPECT_EQ(bit->bitOffset, 10);
}

}  // namespace
}  // namespace field_test
