/*
 * Checks the crash-brick row: a barrier that stops a climbing shuttle until enough bumps wear its
 * life down. Each test builds its row through the fixture, which starts a round before creating
 * the street and adds it to the running scene. The tests then set life or shuttle position
 * directly and read back life, opacity, sprite and scheduling. No movement code runs here, so the
 * bump test does that subtraction itself.
 */
#include "field/CrashBrickStreet.h"

#include <gtest/gtest.h>

#include "field_fixture.h"

namespace field_test {
namespace {

class CrashBrickStreetTest : public FieldTest {
  protected:
    // A crash-brick row at field y `row` in the running scene, for a round whose start record
    // has `createHeight`.
    CrashBrickStreet* makeStreet(int round, int row, int createHeight = 0) {
        startRound(round, 1, createHeight + 128, createHeight);
        street = eng::make<CrashBrickStreet>();
        street->createStreet(kStreetCrashBrick, row);
        scene()->addChild(street.get());
        return street.get();
    }

    // Holds a reference of its own, so the raw pointer from makeStreet stays usable after
    // removeFromParent, until the next makeStreet replaces it.
    eng::Ptr<CrashBrickStreet> street;
};

TEST_F(CrashBrickStreetTest, LaysAFullBarrierAcrossTheRowWorthTwiceTheRoundPlusNineteen) {
    struct Case {
        int round, points;
    };
    // The sum is doubled as a whole: round 50 gives 2 * (50 + 19) = 138.
    for (const Case& c : {Case{1, 40}, Case{50, 138}, Case{128, 294}, Case{129, 296}}) {
        SCOPED_TRACE(c.round);
        CrashBrickStreet* s = makeStreet(c.round, 1600, 1000);
        EXPECT_EQ(s->kind, kStreetCrashBrick);
        EXPECT_EQ(s->streetY, 1600);
        EXPECT_EQ(s->pointValue, c.points);
        EXPECT_EQ(s->getBrickLife(), 5);
        ASSERT_NE(s->brickSprite, nullptr);
        EXPECT_EQ(s->brickSprite->parent(), s);
        // Children sit in layer coordinates: field y 1600 less createHeight 1000 is 600, plus half
        // a 32-unit cell gives 616.
        EXPECT_EQ(s->brickSprite->position(), eng::Vec2(240, 616));
        EXPECT_EQ(s->brickSprite->opacity(), 255);
        s->removeFromParent(true);
    }
}

TEST_F(CrashBrickStreetTest, BarrierFadesWithItsLifeAndVanishesOnceUsedUp) {
    CrashBrickStreet* s = makeStreet(1, 384);
    struct Case {
        int life, opacity;
    };
    // From 1 to 5 the opacity is 255 less 50 for each life lost, so life 2 gives 255 - 150 = 105.
    // Any other value tested gives 0, even 6, which is above the starting life.
    for (const Case& c : {Case{5, 255}, Case{4, 205}, Case{3, 155}, Case{2, 105}, Case{1, 55},
                          Case{0, 0}, Case{-1, 0}, Case{-7, 0}, Case{6, 0}}) {
        s->setBrickLife(c.life);
        EXPECT_EQ(s->getBrickLife(), c.life);
        EXPECT_EQ(s->getBrickOpacity(), c.opacity) << c.life;
        EXPECT_EQ(s->brickSprite->opacity(), c.opacity) << c.life;
    }
}

TEST_F(CrashBrickStreetTest, BumpsTakeTheShipsBrickPowerOff) {
    struct Case {
        int ship, startLife;
        std::vector<int> lives;  // after each bump, until the barrier is gone
    };
    const Case cases[] = {
        {0, 5, {4, 3, 2, 1, 0}},
        {2, 5, {3, 1, -1}},
        {6, 5, {2, -1}},
        {6, 2, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ship " << c.ship << " from " << c.startLife);
        CrashBrickStreet* s = makeStreet(1, 384);
        store->pod->createShuttle(c.ship);
        s->setBrickLife(c.startLife);
        std::vector<int> lives;
        // The movement code bounces the shuttle back while the life is above 0.
        while (s->getBrickLife() > 0) {
            // Life is not clamped at 0: with a power of 2, 5 runs 3, 1, -1. The loop ends only
            // because brickPower is positive.
            s->setBrickLife(s->getBrickLife() - store->pod->brickPower);
            lives.push_back(s->getBrickLife());
        }
        EXPECT_EQ(lives, c.lives);
        EXPECT_EQ(s->brickSprite->opacity(), 0);
        s->removeFromParent(true);
    }
}

TEST_F(CrashBrickStreetTest, NeverHitsTheShuttle) {
    CrashBrickStreet* s = makeStreet(1, 384);
    // One cell below the row, on it and one cell above it.
    for (float y : {352.0f, 384.0f, 416.0f}) {
        store->pod->position = {224, y};
        EXPECT_EQ(static_cast<StreetParent*>(s)->checkBoom(), 0);
    }
}

TEST_F(CrashBrickStreetTest, DropsTheBarrierOnceTheRowIsMoreThan300BelowTheShuttle) {
    CrashBrickStreet* s = makeStreet(1, 384);
    // Exactly 300 above the row (684 - 384), which must still keep the barrier; the limit is
    // strict, so 684.5 drops it.
    store->pod->position = {224, 684};
    step(30);
    ASSERT_NE(s->brickSprite, nullptr);
    EXPECT_TRUE(s->isScheduled(&CrashBrickStreet::checkScreenOut));

    store->pod->position = {224, 684.5f};  // mid-move
    step(6);
    EXPECT_EQ(s->brickSprite, nullptr);
    EXPECT_EQ(s->childCount(), 0u);
    EXPECT_FALSE(s->isScheduled(&CrashBrickStreet::checkScreenOut));
    // brickSprite is null by now, so setBrickLife has to cope without a sprite to fade.
    s->setBrickLife(2);  // a late bump only changes the life
    EXPECT_EQ(s->getBrickLife(), 2);

    // Removing a street stops its check for good.
    CrashBrickStreet* other = makeStreet(1, 384);
    other->removeFromParent(true);
    EXPECT_FALSE(other->isScheduled(&CrashBrickStreet::checkScreenOut));
}

}  // namespace
}  // namespace field_test
