/*
 * Checks a pod's ship table, life count, hit box, reset and look by building a fresh pod in each
 * test and reading its public fields. Where a test needs a certain ship it calls createShuttle
 * first, because stats, lives and look follow the id set there. One helper describes the cleared
 * flight state and serves both for a new pod and after shuttleConditionReset, so the two must give
 * the same values.
 */
#include "ship/Pod.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "ship/ShuttleBlue.h"
#include "ship/ShuttleGreen.h"
#include "ship/ShuttleLightgreen.h"
#include "ship/ShuttlePurple.h"
#include "ship/ShuttleRed.h"
#include "ship/ShuttleSeagreen.h"
#include "ship/ShuttleYellow.h"

namespace {

using PodTest = eng::test::EngineTest;

// Ship id, speed, lives and brick power are left out on purpose: a reset keeps them. The effect
// timers and graceTicks rest at 101 and 41, so clearing everything to zero would not pass.
void expectConditionReset(const Pod& pod) {
    EXPECT_EQ(pod.moveProgress, 0.0);
    EXPECT_EQ(pod.moveTicks, 0);
    EXPECT_FALSE(pod.moving);
    EXPECT_EQ(pod.queuedMove, 0);
    EXPECT_EQ(pod.effectFlags, 0);
    for (int timer : pod.effectTimers) EXPECT_EQ(timer, 101);
    EXPECT_EQ(pod.graceTicks, 41);
    EXPECT_EQ(pod.hitWidth, 32);
    EXPECT_EQ(pod.hitHeight, 32);
    EXPECT_EQ(pod.position, eng::Vec2(0, 0));
}

TEST_F(PodTest, NewPodFliesShipZeroWithThreeLivesAndNoCondition) {
    auto pod = eng::make<Pod>();
    EXPECT_EQ(pod->shipId, 0);
    EXPECT_EQ(pod->speed, 3.2);
    EXPECT_EQ(pod->baseLives, 3);
    EXPECT_EQ(pod->brickPower, 1);
    EXPECT_EQ(pod->lives, 3);
    expectConditionReset(*pod);
}

TEST_F(PodTest, ShipStatsFollowTheShipId) {
    struct Row {
        int id;
        double speed;
        int lives, brickPower;
    };
    const Row rows[] = {{0, 3.2, 3, 1}, {1, 3.5, 3, 1}, {2, 3.5, 4, 2}, {3, 4.0, 3, 1},
                        {4, 4.0, 4, 2}, {5, 4.0, 5, 2}, {6, 4.5, 6, 3}};
    // One pod goes through all the rows, so each row also shows that the previous ship's values
    // are overwritten.
    auto pod = eng::make<Pod>();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        pod->createShuttle(r.id);
        EXPECT_EQ(pod->shipId, r.id);
        EXPECT_EQ(pod->speed, r.speed);
        EXPECT_EQ(pod->baseLives, r.lives);
        EXPECT_EQ(pod->brickPower, r.brickPower);
        EXPECT_EQ(pod->lives, r.lives);
        // The static lookup needs no pod and must agree with the speed createShuttle stores.
        EXPECT_EQ(Pod::getShuttleSp(r.id), r.speed);
    }
}

TEST_F(PodTest, UnknownShipKeepsStatsAndRefillsLivesToBase) {
    auto pod = eng::make<Pod>();
    pod->createShuttle(5);
    pod->lives = 8;
    // No ship in the table has speed 2.0, so finding it again after the call proves that the speed
    // was not written.
    pod->speed = 2.0;
    // The ids just outside the valid range 0 to 6. The id itself is still stored, and lives drop
    // from 8 to the base of 5 that ship 5 left behind.
    for (int id : {-1, 7}) {
        SCOPED_TRACE(id);
        pod->createShuttle(id);
        EXPECT_EQ(pod->shipId, id);
        EXPECT_EQ(pod->speed, 2.0);
        EXPECT_EQ(pod->baseLives, 5);
        EXPECT_EQ(pod->brickPower, 2);
        EXPECT_EQ(pod->lives, 5);
        // The static lookup falls back to 3.2, ship 0's speed, while the pod itself keeps its 2.0.
        EXPECT_EQ(Pod::getShuttleSp(id), 3.2);
    }
}

TEST_F(PodTest, PickingAShipOverwritesExtraLives) {
    auto pod = eng::make<Pod>();
    pod->lives = 9;
    pod->createShuttle(6);
    // Lives are set, neither added to nor kept at the higher value: 9 becomes ship 6's base of 6.
    EXPECT_EQ(pod->lives, 6);
}

TEST_F(PodTest, HitBoxIsCentredInTheCellWithIntegerHalving) {
    struct Row {
        int width, height;
        eng::Rect expected;
    };
    const Row rows[] = {
        {32, 32, {96, 224, 32, 32}},
        {22, 22, {101, 229, 22, 22}},
        {21, 31, {101, 224, 21, 31}},  // (32 - 21) / 2 and (32 - 31) / 2 truncate
    };
    auto pod = eng::make<Pod>();
    // Only the origin of this rectangle matters. Its 5 x 5 size plays no part in the boxes below,
    // which follow from hitWidth and hitHeight: for 22 x 22 the margin in the 32-unit cell is (32
    // - 22) / 2 = 5, giving 96 + 5 = 101 and 224 + 5 = 229.
    pod->setPodRect({96, 224, 5, 5});
    EXPECT_EQ(pod->position, eng::Vec2(96, 224));
    for (const Row& r : rows) {
        pod->hitWidth = r.width;
        pod->hitHeight = r.height;
        EXPECT_EQ(pod->getPodRect(), r.expected) << r.width << " x " << r.height;
    }
}

TEST_F(PodTest, ConditionResetAfterAGameKeepsShipAndLives) {
    auto pod = eng::make<Pod>();
    pod->createShuttle(4);
    pod->lives = 7;
    pod->speed = 2.0;  // halved by a running Slow
    pod->moveProgress = 12.5;
    pod->moveTicks = 4;
    pod->moving = true;
    pod->queuedMove = 5;
    pod->effectFlags = 0x7f;
    pod->effectTimers.fill(3);
    pod->graceTicks = 2;
    pod->hitWidth = pod->hitHeight = 22;
    pod->position = {64, 512};

    pod->shuttleConditionReset();

    expectConditionReset(*pod);
    EXPECT_EQ(pod->shipId, 4);
    // Ship 4 flies at 4.0, but the reset does not restore that: the speed stays as it was found.
    EXPECT_EQ(pod->speed, 2.0);
    EXPECT_EQ(pod->baseLives, 4);
    EXPECT_EQ(pod->brickPower, 2);
    EXPECT_EQ(pod->lives, 7);
}

TEST_F(PodTest, LookBelongsToTheCurrentShipAndIsBuilt) {
    auto pod = eng::make<Pod>();
    // The index is the ship id, so the order of these checks must match the ids createShuttle
    // accepts.
    const std::vector<bool (*)(ShuttleParent*)> isLookOf = {
        [](ShuttleParent* l) { return dynamic_cast<ShuttleRed*>(l) != nullptr; },
        [](ShuttleParent* l) { return dynamic_cast<ShuttleYellow*>(l) != nullptr; },
        [](ShuttleParent* l) { return dynamic_cast<ShuttleLightgreen*>(l) != nullptr; },
        [](ShuttleParent* l) { return dynamic_cast<ShuttleGreen*>(l) != nullptr; },
        [](ShuttleParent* l) { return dynamic_cast<ShuttleSeagreen*>(l) != nullptr; },
        [](ShuttleParent* l) { return dynamic_cast<ShuttleBlue*>(l) != nullptr; },
        [](ShuttleParent* l) { return dynamic_cast<ShuttlePurple*>(l) != nullptr; },
    };
    for (int id = 0; id < 7; ++id) {
        SCOPED_TRACE(id);
        pod->createShuttle(id);
        eng::Ptr<ShuttleParent> look = pod->createShuttleSprite();
        ASSERT_TRUE(look);
        EXPECT_TRUE(isLookOf[id](look.get()));
        // The look already has its parts when it is returned, before it joins a scene.
        EXPECT_GT(look->childCount(), 0u);
    }
}

TEST_F(PodTest, UnknownShipGetsAnEmptyLook) {
    auto pod = eng::make<Pod>();
    pod->createShuttle(9);
    eng::Ptr<ShuttleParent> look = pod->createShuttleSprite();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->childCount(), 0u);
    // An unknown ship gives an object without children, not null, and it must also get through two
    // steps in a running scene.
    scene()->addChild(look);
    step(2);
}

}  // namespace
