#include "field/OriginalStreet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "field_fixture.h"

namespace field_test {
namespace {

class OriginalStreetTest : public FieldTest {
  protected:
    void SetUp() override {
        FieldTest::SetUp();
        startRound(1, 1);
    }

    // A kind-1 street in the running scene, made the way the field makes it.
    OriginalStreet* makeStreet(int y, int x, double speed) {
        auto street = eng::make<OriginalStreet>();
        street->createStreet(kStreetOriginal, y, x, speed);
        scene()->addChild(street.get(), 91);
        return street.get();
    }

    // Empties a street, stops it, and puts one obstacle of `type` whose image is w by h in the
    // slot at `slotX`.
    NormalCarNode* soleObstacle(OriginalStreet* street, int slotX, int type, float w = 32,
                                float h = 32) {
        street->stopMovingObstacle();
        for (auto& [key, obstacle] : street->obstacles) street->removeChild(obstacle.get(), true);
        street->obstacles.clear();
        auto node = eng::make<NormalCarNode>();
        node->createObstacle(type);
        node->sprite->setTextureRect({0, 0, w, h});
        float rowY = float(street->streetY - store->startPoint->createHeight);
        node->setPosition(float(slotX) + 16, rowY + 16);
        street->obstacles[cellKey(float(slotX), rowY)] = node;
        street->addChild(node.get());
        node->startRotateStone();
        return node.get();
    }
};

TEST_F(OriginalStreetTest, DensityTierAndPointsFollowTheRoundAndTheRetryRelief) {
    struct Case {
        int round, relief, tier, points;
    };
    const Case cases[] = {
        {1, 0, 0, 20},     {10, 0, 0, 29},    {12, 0, 0, 31},   {13, 0, 2, 32},   {24, 0, 2, 43},
        {25, 0, 4, 44},    {36, 0, 4, 55},    {37, 0, 6, 56},   {48, 0, 6, 67},   {49, 0, 8, 68},
        {60, 0, 8, 79},    {61, 0, 10, 80},   {90, 0, 10, 109}, {91, 0, 11, 110}, {128, 0, 11, 147},
        {129, 0, 12, 148}, {500, 0, 12, 148}, {30, 3, 1, 49},   {30, 10, 0, 49},  {500, 5, 7, 148},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << c.round << " relief " << c.relief);
        store->round = c.round;
        store->retryRelief = c.relief;
        OriginalStreet* street = makeStreet(384, -192, -1.0);
        EXPECT_EQ(street->densityTier, c.tier);
        EXPECT_EQ(street->pointValue, c.points);
        street->removeFromParent(true);
    }
}

TEST_F(OriginalStreetTest, LaysOutItsSlotsFromTheTrailingEdgeAndSlidesAddingUpstreamSlots) {
    struct Case {
        int x;
        double speed;
        int frames;
        float slidX;
        int slotsAfter;
    };
    const Case cases[] = {
        {-192, -1.5, 64, -96, 29}, {640, 1.0, 64, 64, 28}, {608, 1.9, 17, 32.3f, 27}};
    startRound(1, 1, 1152, 1024, 1);  // rows drawn 1024 lower than their field y
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        OriginalStreet* street = makeStreet(1408, c.x, c.speed);
        EXPECT_EQ(street->kind, kStreetOriginal);
        EXPECT_EQ(street->streetY, 1408);
        EXPECT_EQ(street->slotCount, 26);
        EXPECT_EQ(street->baseX, c.x);
        EXPECT_EQ(street->moveAccum, 0.0);
        std::set<std::string> slots;
        for (int i = 0; i < 26; ++i)
            slots.insert(cellKey(float(c.x + (c.speed < 0 ? 32 : -32) * i), 384));
        for (const auto& [key, obstacle] : street->obstacles) {
            EXPECT_TRUE(slots.contains(key)) << key;
            EXPECT_EQ(obstacle->parent(), street);
            int type = obstacle->obstacleType;
            EXPECT_TRUE(type == 1 || (type >= 101 && type <= 110) || type == 199) << type;
            EXPECT_EQ(obstacle->isScheduled(&NormalCarNode::rotateStone), type <= 100);
            float slotX = obstacle->position().x - 16;
            EXPECT_EQ(key, cellKey(slotX, 384));
            EXPECT_EQ(obstacle->position().y, 400);
        }
        EXPECT_TRUE(street->isScheduled(&OriginalStreet::moveObstacle));
        EXPECT_TRUE(street->isScheduled(&OriginalStreet::checkScreenOut));

        step(c.frames);
        EXPECT_NEAR(street->position().x, c.slidX, 1e-3);
        EXPECT_EQ(street->position().y, 0);
        EXPECT_EQ(street->slotCount, c.slotsAfter);
        EXPECT_LT(street->moveAccum, 32);
        street->removeFromParent(true);
    }
}

TEST_F(OriginalStreetTest, SlotsHoldAnObstacleAtTheTiersChanceAndOneInTenIsABox) {
    for (int tier : {0, 11}) {
        SCOPED_TRACE(tier);
        OriginalStreet* street = makeStreet(384, -192, -1.0);
        street->stopMovingObstacle();
        street->obstacles.clear();
        street->densityTier = tier;
        constexpr int kSlots = 20000;
        for (int i = 0; i < kSlots; ++i) street->addObstacle(i % 2 == 0);
        int boxes = 0;
        for (const auto& [key, obstacle] : street->obstacles) boxes += obstacle->obstacleType > 100;
        double filled = double(street->obstacles.size()) / kSlots;
        EXPECT_NEAR(filled, (tier + 10) / 100.0, 0.01);
        EXPECT_NEAR(double(boxes) / double(street->obstacles.size()), 0.1, 0.02);
        street->removeFromParent(true);
    }
}

// The row slides under a resting shuttle: the range of street x over which the slot under the
// shuttle hits. Both boxes lose 12 on their left and bottom only, so obstacles of other sizes
// than the shuttle's box hit lopsidedly, and tall ones reach into the row above.
TEST_F(OriginalStreetTest, HitWindowFollowsBothTrimmedBoxes) {
    struct Case {
        const char* what;
        float w, h;
        bool small;
        int shuttleRow;  // relative to the street's row
        int createHeight;
        int lo, hi;  // street x range that hits; lo > hi for none
    };
    const Case cases[] = {
        {"stone", 32, 32, false, 0, 0, -20, 20},
        {"small stone", 24, 24, false, 0, 0, -12, 20},
        {"wide stone", 64, 32, false, 0, 0, -52, 20},
        {"small hit box", 32, 32, true, 0, 0, -15, 15},
        {"small box, small stone", 24, 24, true, 0, 0, -7, 15},
        {"row drawn lower", 32, 32, false, 0, 1024, -20, 20},
        {"stone, shuttle above", 32, 32, false, 32, 0, 1, 0},
        {"tall stone, shuttle above", 32, 48, false, 32, 0, -20, 20},
        {"44 high just touches above", 32, 44, false, 32, 0, -20, 20},
        {"43 high misses above", 32, 43, false, 32, 0, 1, 0},
        {"tall stone, shuttle below", 32, 48, false, -32, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int row = c.createHeight + 128;
        startRound(1, 1, row, c.createHeight, 1);
        store->pod->position = {224, float(row + c.shuttleRow)};
        if (c.small) store->pod->hitWidth = store->pod->hitHeight = 22;
        OriginalStreet* street = makeStreet(row, -192, -1.0);
        soleObstacle(street, 224, 1, c.w, c.h);
        int lo = 1000, hi = -1000, hits = 0;
        for (int sx = -80; sx <= 80; ++sx) {
            street->setPosition(float(sx), 0);
            int hit = street->checkBoom();
            EXPECT_TRUE(hit == 0 || hit == 1) << hit;
            if (hit == 0) continue;
            lo = std::min(lo, sx);
            hi = std::max(hi, sx);
            ++hits;
        }
        if (c.lo > c.hi) {
            EXPECT_EQ(hits, 0);
        } else {
            EXPECT_EQ(lo, c.lo);
            EXPECT_EQ(hi, c.hi);
            EXPECT_EQ(hits, hi - lo + 1);
        }
        EXPECT_EQ(street->obstacles.size(), 1u);  // a stone is never taken
        street->removeFromParent(true);
    }
}

TEST_F(OriginalStreetTest, KeepsTheLayerOffsetItWasBuiltWith) {
    startRound(1, 1, 1152, 1024, 1);  // rows drawn 1024 lower than their field y
    OriginalStreet* hit = makeStreet(1152, -192, -1.0);
    soleObstacle(hit, 224, 1);
    ASSERT_EQ(hit->checkBoom(), 1);
    OriginalStreet* sliding = makeStreet(1184, -192, -1.5);

    store->startPoint->createHeight = 0;  // the lobby sets up the next round during the fade
    EXPECT_EQ(hit->checkBoom(), 1);
    std::set<std::string> before;
    for (const auto& [key, obstacle] : sliding->obstacles) before.insert(key);
    step(640);  // new slots upstream
    int added = 0;
    for (const auto& [key, obstacle] : sliding->obstacles) {
        EXPECT_EQ(obstacle->position().y, 176);
        if (!before.contains(key)) ++added;
    }
    EXPECT_GT(added, 0);
}

TEST_F(OriginalStreetTest, ItemBoxIsTakenOnlyPastTheTrimmedMargin) {
    for (int type = 101; type <= 110; ++type) {
        SCOPED_TRACE(type);
        OriginalStreet* street = makeStreet(128, -192, -1.0);
        NormalCarNode* box = soleObstacle(street, 224, type);
        eng::Ptr<NormalCarNode> hold(box);
        street->setPosition(21, 0);  // the boxes overlap, but only in the trimmed margin
        EXPECT_EQ(street->checkBoom(), 0);
        EXPECT_EQ(street->obstacles.size(), 1u);
        street->setPosition(20, 0);
        EXPECT_EQ(street->checkBoom(), type);
        EXPECT_TRUE(street->obstacles.empty());
        EXPECT_EQ(box->parent(), nullptr);
        EXPECT_EQ(street->checkBoom(), 0);
        street->removeFromParent(true);
    }
}

TEST_F(OriginalStreetTest, MysteryBoxGivesTheItemOfItsDraw) {
    const int expected[50] = {
        101, 101, 102, 102, 102, 103, 103, 103, 104, 105, 105, 106, 106, 107, 108, 108, 109,
        109, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110,
        110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110,
    };
    std::set<int> drawsSeen;
    OriginalStreet* street = makeStreet(128, -192, -1.0);
    for (long seed = 1; drawsSeen.size() < 50 && seed < 5000; ++seed) {
        srand48(seed);
        int draw = int(lrand48() % 50);
        if (drawsSeen.contains(draw)) continue;
        drawsSeen.insert(draw);
        soleObstacle(street, 224, 199);
        street->setPosition(0, 0);
        srand48(seed);
        EXPECT_EQ(street->checkBoom(), expected[draw]) << "draw " << draw;
        EXPECT_TRUE(street->obstacles.empty());
    }
    EXPECT_EQ(drawsSeen.size(), 50u);
}

TEST_F(OriginalStreetTest, FarObstaclesLeaveTheDrawingTreeAndComeBackNearTheShuttle) {
    struct Case {
        bool detachedBefore;
        float px, py;
        bool detachedAfter;
    };
    // The obstacle's centre is at x 240 in row 128: it leaves beyond 300 to either side or when
    // the row is more than 300 below, and comes back within 260 and 200.
    const Case cases[] = {
        {false, 224, 128, false}, {false, 540, 128, false}, {false, 541, 128, true},
        {false, -60, 128, false}, {false, -61, 128, true},  {false, 224, 428, false},
        {false, 224, 429, true},  {true, 499, 128, false},  {true, 500, 128, true},
        {true, -19, 128, false},  {true, -20, 128, true},   {true, 224, 327, false},
        {true, 224, 328, true},   {true, 300, 128, false},
    };
    for (int type : {1, 105}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " from " << c.detachedBefore
                                            << " at " << c.px << "," << c.py);
            OriginalStreet* street = makeStreet(128, -192, -1.0);
            street->stopCheckScreenOut();
            NormalCarNode* obstacle = soleObstacle(street, 224, type);
            if (c.detachedBefore) {
                store->pod->position = {224, 2000};  // the row far below
                street->checkScreenOut(0);
                ASSERT_TRUE(obstacle->detached);
            }
            store->pod->position = {c.px, c.py};
            street->checkScreenOut(0);
            EXPECT_EQ(obstacle->detached, c.detachedAfter);
            EXPECT_EQ(obstacle->parent() == street, !c.detachedAfter);
            EXPECT_EQ(street->obstacles.size(), 1u);
            EXPECT_EQ(obstacle->isScheduled(&NormalCarNode::rotateStone),
                      type == 1 && !c.detachedAfter);
            if (type > 100) {
                EXPECT_EQ(obstacle->sprite->runningActionCount(), c.detachedAfter ? 0u : 1u);
            }
            street->removeFromParent(true);
        }
    }
}

TEST_F(OriginalStreetTest, ScreenOutCheckRunsEveryTenthOfASecond) {
    OriginalStreet* street = makeStreet(128, -192, -1.0);
    NormalCarNode* obstacle = soleObstacle(street, 224, 1);
    store->pod->position = {224, 2000};
    step(5);
    EXPECT_FALSE(obstacle->detached);
    step(1);
    EXPECT_TRUE(obstacle->detached);
}

TEST_F(OriginalStreetTest, DetachedObstacleStillBlocks) {
    OriginalStreet* street = makeStreet(128, -192, -1.0);
    street->stopCheckScreenOut();
    NormalCarNode* stone = soleObstacle(street, 544, 1);
    street->checkScreenOut(0);  // 320 to the side of the shuttle: out of the drawing tree
    ASSERT_TRUE(stone->detached);
    store->pod->position = {544, 128};
    EXPECT_EQ(street->checkBoom(), 1);
    EXPECT_TRUE(stone->detached);
}

// A row slides on for a minute under a shuttle that stands still: the slots that slid beyond the
// trailing reach (480 to the left of the shuttle, 800 to its right) go with their obstacles, so
// the row holds about one span's worth, and the span still reaches around the shuttle.
TEST_F(OriginalStreetTest, ObstaclesBeyondTheTrailingReachAreErased) {
    for (double speed : {-1.9, -1.0, 1.0, 1.9}) {
        SCOPED_TRACE(speed);
        store->pod->position = {224, 128};
        OriginalStreet* street = makeStreet(384, speed < 0 ? 224 - 416 : 224 + 416, speed);
        street->checkObstacle();
        step(60 * 60);
        street->checkObstacle();
        const double px = 224;
        const double trailing = street->position().x + street->baseX;
        const double upstream = trailing + (speed < 0 ? 32.0 : -32.0) * street->slotCount;
        EXPECT_GE(std::max(trailing, upstream) - px, 800);
        EXPECT_GE(px - std::min(trailing, upstream), 480);
        EXPECT_LE(street->slotCount, (800 + 480) / 32 + 3);
        EXPECT_LE(street->obstacles.size(), size_t(street->slotCount));
        for (const auto& [key, obstacle] : street->obstacles) {
            const double x = street->position().x + obstacle->position().x;
            EXPECT_GT(x, px - 480 - 32 - 16);
            EXPECT_LT(x, px + 800 + 32 + 16);
        }
        street->removeFromParent(true);
    }
}

// The shuttle moves sideways a cell at a time while the row slides; after each move's top-up the
// span reaches 800 to the right of the shuttle and 480 to its left, and its trailing edge no more
// than a few slots beyond that.
TEST_F(OriginalStreetTest, SpanKeepsReachingAroundAShuttleMovingSideways) {
    struct Case {
        double speed;
        int direction;
    };
    const Case cases[] = {{-1.5, 1}, {-1.5, -1}, {1.5, 1}, {1.5, -1}, {-1.9, 1}, {1.0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " moving " << c.direction);
        store->pod->position = {224, 128};
        OriginalStreet* street = makeStreet(384, c.speed < 0 ? 224 - 416 : 224 + 416, c.speed);
        street->stopMovingObstacle();
        street->checkObstacle();
        EXPECT_EQ(street->slotCount, 40);  // 12 more on the right, 2 more on the left
        street->startMovingObstacle();
        for (int move = 0; move < 40; ++move) {
            store->pod->position.x += 32.0f * float(c.direction);
            step(9);
            street->checkObstacle();
            double px = store->pod->position.x;
            double trailing = street->position().x + street->baseX;
            double upstream = trailing + (c.speed < 0 ? 32.0 : -32.0) * street->slotCount;
            EXPECT_GE(std::max(trailing, upstream) - px, 800);
            EXPECT_GE(px - std::min(trailing, upstream), 480);
            EXPECT_LE(std::fabs(trailing - px), (c.speed < 0 ? 480 : 800) + 3 * 32);
        }
        // Every obstacle sits in a slot of the span, on the grid of the first slot.
        int first = street->baseX,
            last = street->baseX + (c.speed < 0 ? 32 : -32) * (street->slotCount - 1);
        for (const auto& [key, obstacle] : street->obstacles) {
            int slotX = int(obstacle->position().x) - 16;
            EXPECT_GE(slotX, std::min(first, last));
            EXPECT_LE(slotX, std::max(first, last));
            EXPECT_EQ((slotX - first) % 32, 0);
        }
        street->removeFromParent(true);
    }
}

}  // namespace
}  // namespace field_test
