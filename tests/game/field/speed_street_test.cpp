#include "field/SpeedStreet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "field_fixture.h"

namespace field_test {
namespace {

using eng::RecordingAudio;

class SpeedStreetTest : public FieldTest {
  protected:
    // A speed row at field y `row` in the running scene, for a round whose start record has
    // `createHeight`, made with the shuttle at (px, py).
    SpeedStreet* makeStreet(int round, int row, int createHeight = 0,
                            eng::Vec2 shuttle = {224, 0}) {
        startRound(round, 1, createHeight + 128, createHeight);
        store->pod->position = shuttle;
        street = eng::make<SpeedStreet>();
        street->createStreet(kStreetSpeedBuilt, row);
        scene()->addChild(street.get());
        return street.get();
    }

    // Points the car in `direction` and puts it at x.
    void aimCar(int direction, float x) {
        street->carDirection = direction;
        street->carSpeed = direction == SpeedStreet::kRightward ? 10 : -10;
        street->car->setPosition(x, street->car->position().y);
    }

    int whooshes() {
        int count = 0;
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == RecordingAudio::Op::playEffect) {
                EXPECT_EQ(call.name, "speedCar.m4a");
                EXPECT_FALSE(call.loop);
                ++count;
            }
        return count;
    }

    eng::Ptr<SpeedStreet> street;
};

TEST_F(SpeedStreetTest, BuildsOneMeteorFromTheSeedInTheOrderOfItsDraws) {
    std::set<int> looks;
    for (long seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        long a = lrand48(), look = lrand48();
        int spin = int(lrand48() % 5) - 2, bob = int(lrand48() % 5);
        int offset = int(lrand48() % 1000) - 500;
        bool rightward = a % 2 == 0;
        int type = rightward ? (look % 2 == 1 ? 3 : 5) : (look % 2 == 1 ? 6 : 4);

        srand48(seed);
        SpeedStreet* s = makeStreet(7, 1600, 1024, {250.5f, 1500});
        EXPECT_EQ(s->kind, kStreetSpeed);
        EXPECT_EQ(s->streetY, 1600);
        EXPECT_EQ(s->carDirection, rightward ? 1 : 2);
        EXPECT_EQ(s->carSpeed, rightward ? 10 : -10);
        EXPECT_EQ(s->car->obstacleType, type);
        EXPECT_EQ(s->car->spinStep, spin);
        EXPECT_EQ(s->car->bobTicks, bob);
        EXPECT_EQ(s->car->position(), eng::Vec2(250.5f + 16 + float(offset), 591));
        EXPECT_EQ(s->car->parent(), s);
        EXPECT_EQ(s->childCount(), 1u);
        EXPECT_FALSE(s->car->detached);
        EXPECT_TRUE(s->soundArmed);
        EXPECT_TRUE(s->isScheduled(&SpeedStreet::moveCar));
        EXPECT_TRUE(s->isScheduled(&SpeedStreet::checkScreenOut));
        EXPECT_FALSE(s->car->isScheduled(&NormalCarNode::rotateStone));  // the meteor never spins
        looks.insert(type);
        s->removeFromParent(true);
    }
    EXPECT_EQ(looks, (std::set<int>{3, 4, 5, 6}));
}

TEST_F(SpeedStreetTest, RowIsWorthTwiceTheRoundPlusTwentyFour) {
    struct Case {
        int round, points;
    };
    for (const Case& c :
         {Case{1, 50}, Case{60, 168}, Case{128, 304}, Case{129, 306}, Case{500, 306}}) {
        EXPECT_EQ(makeStreet(c.round, 384)->pointValue, c.points) << c.round;
        street->removeFromParent(true);
    }
}

// The hit box is a 27 x 27 square at the meteor's head: 34 to 61 right of a rightward meteor's
// centre, -13 to +14 of a leftward one's, from 5 above the row's bottom to its top. The shuttle
// loses 5 on its left and bottom sides.
TEST_F(SpeedStreetTest, HitBoxSitsAtTheMeteorsHead) {
    constexpr int R = SpeedStreet::kRightward, L = SpeedStreet::kLeftward;
    struct Case {
        int direction;
        float carFromShuttle;   // car x - shuttle x
        float shuttleAboveRow;  // shuttle y - row y
        bool small;
        int expected;
    };
    const Case cases[] = {
        {R, -56, 0, false, 7},   {R, -57, 0, false, 0},   {R, -2, 0, false, 7},
        {R, -1, 0, false, 0},    {R, 0, 0, false, 0},     {R, -30, 32, false, 0},
        {R, -30, -32, false, 0}, {R, -30, -27, false, 7}, {R, -30, -28, false, 0},
        {R, -30, 27, false, 7},  {R, -30, 28, false, 0},  {L, -9, 0, false, 7},
        {L, -10, 0, false, 0},   {L, 45, 0, false, 7},    {L, 46, 0, false, 0},
        {L, 0, 32, false, 0},    {R, -51, 0, true, 7},    {R, -52, 0, true, 0},
        {R, -7, 0, true, 7},     {R, -6, 0, true, 0},     {L, -4, 0, true, 7},
        {L, -5, 0, true, 0},     {L, 40, 0, true, 7},     {L, 41, 0, true, 0},
        {L, 0, -22, true, 7},    {L, 0, -23, true, 0},
    };
    // A start record far from 0 shows that both boxes are in field coordinates.
    makeStreet(1, 1600, 1024);
    street->stopMovingCar();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "direction " << c.direction << " car " << c.carFromShuttle << " above "
                     << c.shuttleAboveRow << (c.small ? " small" : ""));
        store->pod->hitWidth = store->pod->hitHeight = c.small ? 22 : 32;
        store->pod->position = {300, 1600 + c.shuttleAboveRow};
        aimCar(c.direction, 300 + c.carFromShuttle);
        EXPECT_EQ(street->checkBoom(), c.expected);
    }
}

TEST_F(SpeedStreetTest, MeteorWrapsRoundBeyondFiveHundredOnTheSameFrame) {
    struct Case {
        int direction;
        float start;               // from the shuttle
        std::vector<float> after;  // from the shuttle, after each frame
    };
    const Case cases[] = {
        {SpeedStreet::kRightward, 480, {490, 500, -550, -540}},
        {SpeedStreet::kRightward, 495, {-550, -540}},
        {SpeedStreet::kLeftward, -480, {-490, -500, 550, 540}},
        {SpeedStreet::kLeftward, -495, {550, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " from " << c.start);
        makeStreet(1, 384, 0, {300, 1000});  // far rows: no whoosh to arm or spend
        aimCar(c.direction, 300 + c.start);
        street->soundArmed = false;
        for (float expected : c.after) {
            step();
            EXPECT_EQ(street->car->position().x, 300 + expected);
        }
        EXPECT_TRUE(street->soundArmed);  // every wrap arms the whoosh again
        street->removeFromParent(true);
    }
}

// The whoosh plays when a frame lands the meteor 235.5 to 244.6 from the shuttle on its approach
// side, once per lap, on rows within two of the shuttle's.
TEST_F(SpeedStreetTest, WhooshesOnceAsTheMeteorEntersTheScreenNearTheShuttlesRow) {
    constexpr int R = SpeedStreet::kRightward, L = SpeedStreet::kLeftward;
    struct Case {
        int direction;
        float start;  // car x - shuttle x
        float rowAboveShuttle;
        int frames;
        int whooshes;
        bool armedAfter;
    };
    const Case cases[] = {
        {R, -250, 0, 1, 1, false},    {R, -250, 64, 1, 1, false},  {R, -250, -64, 1, 1, false},
        {R, -250, 96, 1, 0, true},    {R, -250, -96, 1, 0, true},  {R, -255, 0, 3, 0, true},
        {R, -254.5f, 0, 1, 1, false}, {R, -245.5f, 0, 1, 0, true}, {R, -250, 0, 20, 1, false},
        {L, 250, 0, 1, 1, false},     {L, 255, 0, 3, 0, true},     {L, 254.5f, 0, 1, 1, false},
        {L, 250, -96, 1, 0, true},    {L, 230, 0, 1, 0, true},     {R, 230, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " from " << c.start << " row "
                                        << c.rowAboveShuttle << " frames " << c.frames);
        makeStreet(1, 1024, 0, {300, 1024 - c.rowAboveShuttle});
        aimCar(c.direction, 300 + c.start);
        recordedAudio().takeCalls();
        step(c.frames);
        EXPECT_EQ(whooshes(), c.whooshes);
        EXPECT_EQ(street->soundArmed, c.armedAfter);
        street->removeFromParent(true);
    }
}

TEST_F(SpeedStreetTest, MeteorPastTheWindowWhooshesOnlyAfterItHasWrapped) {
    makeStreet(1, 1024, 0, {300, 1024});
    aimCar(SpeedStreet::kRightward, 300 - 100);
    recordedAudio().takeCalls();
    step(60);  // to the shuttle + 500, still on this lap
    EXPECT_EQ(whooshes(), 0);
    step(1);  // wraps to -550
    EXPECT_EQ(street->car->position().x, 300 - 550);
    step(30);  // -250
    EXPECT_EQ(whooshes(), 0);
    step(1);  // -240: in the window
    EXPECT_EQ(whooshes(), 1);
    step(105);  // round once more to -250
    EXPECT_EQ(whooshes(), 0);
    step(1);  // the wrap armed it again
    EXPECT_EQ(whooshes(), 1);
}

// Every 0.1 s the meteor sleeps and wakes as kSleepWakeCases tells.
TEST_F(SpeedStreetTest, MeteorSleepsFarBelowTheShuttleAndWakesWhenItComesNear) {
    for (const SleepWakeCase& c : kSleepWakeCases) {
        SCOPED_TRACE(testing::Message() << (c.asleep ? "asleep" : "awake") << " " << c.rowBelow);
        makeStreet(1, 1024, 0, {300, 1024});
        if (c.asleep) {
            store->pod->position.y = 1024 + 320;
            street->checkScreenOut(0);
            ASSERT_TRUE(street->car->detached);
        }
        store->pod->position.y = 1024 + c.rowBelow;
        step(6);  // one screen-out check
        NormalCarNode* car = street->car.get();
        EXPECT_EQ(car->detached, c.asleepAfter);
        EXPECT_EQ(car->parent() == street.get(), !c.asleepAfter);
        EXPECT_EQ(street->isScheduled(&SpeedStreet::moveCar), !c.asleepAfter);
        EXPECT_EQ(car->sprite->runningActionCount(), c.asleepAfter ? 0u : 1u);
        float x = car->position().x;
        step();
        EXPECT_EQ(car->position().x != x, !c.asleepAfter);
        street->removeFromParent(true);
    }
}

TEST_F(SpeedStreetTest, StoppedOrRemovedMeteorStaysPut) {
    makeStreet(1, 1024, 0, {300, 1024});
    aimCar(SpeedStreet::kRightward, 300 - 250);
    street->stopMovingCar();
    step(10);
    EXPECT_EQ(street->car->position().x, 50);
    street->startMovingCar();
    step();
    EXPECT_EQ(street->car->position().x, 60);

    eng::Ptr<NormalCarNode> car = street->car;
    recordedAudio().takeCalls();
    street->removeFromParent(true);
    store->pod->position.y = 1024 + 320;
    step(30);
    EXPECT_EQ(car->position().x, 60);
    EXPECT_FALSE(car->detached);  // no screen-out check runs on a removed row
    EXPECT_EQ(whooshes(), 0);
}

// A field whose mix is half speed streets, climbed cell by cell with sideways runs and steps
// back for thousands of frames: the rows keep their meteor lines, the meteors near the shuttle
// stay awake, and every answer of the hit test is a kind the field knows.
TEST_F(SpeedStreetTest, FieldWithSpeedStreetsRunsForThousandsOfFrames) {
    startRound(30, 1, 2176, 2048, 6);
    buildField();
    field->balanceList = {"50", "0", "0", "50", "0", "0", "0", "0"};
    const std::pair<int, int> pattern[] = {{0, 1},  {1, 0}, {1, 0},  {1, 1},  {0, -1}, {-1, 0},
                                           {-1, 1}, {0, 1}, {-1, 0}, {0, -1}, {1, 1},  {-1, 0}};
    // The collision check of the play scene, every 0.05 s.
    std::map<int, int> hits;
    field->schedule(
        "collisions", [&](float) { ++hits[field->checkBoomStreet()]; }, 0.05f);
    std::set<int> speedRows;
    for (int move = 0; move < 400; ++move) {
        auto [cx, cy] = pattern[move % 12];
        moveShuttle(cx, cy);
        eng::Vec2 p = store->pod->position;
        for (StreetParent* s : field->streetsByRow()) {
            auto* speed = dynamic_cast<SpeedStreet*>(s);
            if (!speed) continue;
            speedRows.insert(speed->streetY);
            EXPECT_EQ(speed->parent(), field->streetLayer);
            EXPECT_EQ(speed->zOrder(), 97);
            EXPECT_TRUE(field->meteorLines.contains(rowKey(float(speed->streetY))));
            if (float(speed->streetY) > p.y - 200) {
                EXPECT_FALSE(speed->car->detached) << speed->streetY;
            }
        }
    }
    EXPECT_TRUE(noMoreStreets);
    EXPECT_GT(speedRows.size(), 20u);
    for (const auto& [hit, count] : hits)
        EXPECT_TRUE(hit == 0 || hit == 1 || hit == 7 || (hit >= 101 && hit <= 110)) << hit;
    EXPECT_GT(hits[7], 0);
    EXPECT_GT(hits[0], 1000);  // thousands of frames
    size_t speedStreets = 0;
    for (StreetParent* s : field->streetsByRow()) speedStreets += s->kind == kStreetSpeed;
    EXPECT_EQ(field->meteorLines.size(), speedStreets);
    EXPECT_EQ(field->meteorLineLayer->childCount(), speedStreets);
}

}  // namespace
}  // namespace field_test
