#include "field/WanderStreet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "field_fixture.h"

namespace field_test {
namespace {

using eng::RecordingAudio;

class WanderStreetTest : public FieldTest {
  protected:
    void SetUp() override {
        FieldTest::SetUp();
        addPicture("wanderstone2.png", 66, 33);
    }

    // A wander row at field y `y`, made with the shuttle at x `px`, in the running scene.
    WanderStreet* makeWander(int y, float px = 224) {
        store->pod->position = {px, float(y)};
        auto street = eng::make<WanderStreet>();
        street->createStreet(kStreetWander, y);
        scene()->addChild(street.get(), kStreetWander + StreetParent::kZBase);
        streets.push_back(street);
        return street.get();
    }

    static std::vector<int> groupIndexes(const WanderStreet& street) {
        std::vector<int> indexes;
        for (const auto& node : street.nodes) indexes.push_back(node->groupIndex);
        return indexes;
    }

    std::vector<eng::Ptr<WanderStreet>> streets;
};

TEST_F(WanderStreetTest, BuildsFiveGroupsAroundTheShuttlesColumn) {
    struct Case {
        int round, createHeight, y;
        float px;
        int points, originX;
    };
    const Case cases[] = {
        {1, 0, 384, 224, 70, 224},
        {128, 6400, 7008, 250.5f, 451, 224},
        {129, 0, 512, 1000, 454, 992},
        {700, 0, 512, -31, 454, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        startRound(c.round, 1, c.createHeight + 128, c.createHeight);
        WanderStreet* street = makeWander(c.y, c.px);
        EXPECT_EQ(street->kind, kStreetWander);
        EXPECT_EQ(street->pointValue, c.points);
        EXPECT_EQ(street->originX, c.originX);
        EXPECT_EQ(street->leftIndex, -2);
        EXPECT_EQ(street->rightIndex, 2);
        EXPECT_FALSE(street->soundPlaying);
        EXPECT_EQ(groupIndexes(*street), (std::vector<int>{-2, -1, 0, 1, 2}));
        for (const auto& node : street->nodes) {
            EXPECT_EQ(node->parent(), street);
            EXPECT_EQ(node->anchorPoint(), eng::Vec2(0.5f, 0));
            EXPECT_EQ(node->position(), eng::Vec2(float(c.originX + 16 + 160 * node->groupIndex),
                                                  float(c.y - c.createHeight)));
            EXPECT_EQ(node->cellRange, 5);
            EXPECT_EQ(node->minX, -64);
            EXPECT_EQ(node->maxX, 64);
            EXPECT_FALSE(node->detached);
            ASSERT_EQ(node->childCount(), 1u);
            EXPECT_EQ(node->children()[0].get(), node->stone);
            EXPECT_EQ(node->stone->anchorPoint(), eng::Vec2(0.5f, 0));
            EXPECT_EQ(node->stone->textureRect(), eng::Rect(0, 0, 33, 33));
            EXPECT_EQ(node->stone->position(), eng::Vec2(float(node->stoneX), 0));
            EXPECT_EQ(node->stone->runningActionCount(), 1u);
            ASSERT_EQ(node->stoneAnimation->frames().size(), 2u);
            EXPECT_EQ(node->stoneAnimation->frames()[1]->rect(), eng::Rect(33, 0, 33, 33));
            EXPECT_FLOAT_EQ(node->stoneAnimation->delay(), 0.1f);
        }
    }
}

TEST_F(WanderStreetTest, EachGroupDrawsSpeedCellAndDirectionInThatOrder) {
    startRound(1, 1);
    std::set<double> speeds;
    std::set<double> cells;
    std::set<int> directions;
    for (long seed = 1; seed <= 200; ++seed) {
        srand48(seed);
        long speedDraw = lrand48(), cellDraw = lrand48(), directionDraw = lrand48();
        srand48(seed);
        auto node = eng::make<WanderNode>();
        node->createWanderNode(5, 3);
        ASSERT_EQ(node->groupIndex, 3);
        ASSERT_EQ(node->wanderSpeed, double(speedDraw % 10 + 10) / 10);
        ASSERT_EQ(node->stoneX, 32.0 * double(cellDraw % 5 - 2));
        ASSERT_EQ(node->direction, directionDraw % 2 == 1 ? 1 : -1);
        speeds.insert(node->wanderSpeed);
        cells.insert(node->stoneX);
        directions.insert(node->direction);
    }
    EXPECT_EQ(speeds.size(), 10u);
    EXPECT_EQ(*speeds.begin(), 1.0);
    EXPECT_EQ(*speeds.rbegin(), 1.9);
    EXPECT_EQ(cells, (std::set<double>{-64, -32, 0, 32, 64}));
    EXPECT_EQ(directions, (std::set<int>{-1, 1}));
}

TEST_F(WanderStreetTest, StonesBounceExactlyOnTheOuterCellCentres) {
    struct Case {
        double x;
        int direction;
        double speed;
        int frames;
        double expectedX;
        int expectedDirection;
    };
    const Case cases[] = {
        {64, 1, 1.5, 1, 64, -1},    // turns on its first step
        {-64, -1, 1.0, 1, -64, 1},  //
        {-63, -1, 1.0, 1, -64, -1},
        {-63, -1, 1.0, 2, -64, 1},
        {63, 1, 1.0, 1, 64, 1},   // reaching the bound exactly does not turn it
        {63, 1, 1.0, 2, 64, -1},  // and it stays on the bound for the frame it turns
        {0, 1, 1.0, 64, 64, 1},   //
        {-64, 1, 1.9, 67, -64 + 1.9 * 67, 1},
        {-64, 1, 1.9, 68, 64, -1},   // the fastest sweep takes 68 frames
        {-64, 1, 1.0, 129, 64, -1},  // the slowest 128, one more on the bound
        {64, -1, 1.3, 10, 64 - 13.0, -1},
        {-64, 1, 1.1, 240, -57.39999999999999, 1},  // there and back again, in double steps
    };
    startRound(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << " " << c.direction << " " << c.speed << " " << c.frames);
        auto node = eng::make<WanderNode>();
        node->createWanderNode(5, 0);
        node->stoneX = c.x;
        node->direction = c.direction;
        node->wanderSpeed = c.speed;
        for (int i = 0; i < c.frames; ++i) {
            node->wandering(0);
            ASSERT_GE(node->stoneX, -64);
            ASSERT_LE(node->stoneX, 64);
        }
        EXPECT_NEAR(node->stoneX, c.expectedX, 1e-9);
        EXPECT_EQ(node->direction, c.expectedDirection);
        EXPECT_EQ(node->stone->position(), eng::Vec2(float(node->stoneX), 0));
    }
}

TEST_F(WanderStreetTest, StonesWanderEveryFrameUntilStopped) {
    startRound(1, 1);
    WanderStreet* street = makeWander(384);
    WanderNode& node = *street->nodes[0];
    node.stoneX = -64;
    node.direction = 1;
    node.wanderSpeed = 1.5;
    step(10);
    EXPECT_DOUBLE_EQ(node.stoneX, -49);
    node.stopWandering();
    step(10);
    EXPECT_DOUBLE_EQ(node.stoneX, -49);
    node.startWandering();
    step(2);
    EXPECT_DOUBLE_EQ(node.stoneX, -46);
}

// The stone's box loses 12 on its left and bottom, the shuttle's 6 on every side: against a
// shuttle resting in the row the stone hits while its centre lies from 26 left of the shuttle's
// centre to 14 right of it; a shuttle resting in the row above or below is never hit.
TEST_F(WanderStreetTest, HitTestIsLopsidedAndStaysInTheRow) {
    startRound(1, 1);
    WanderStreet* street = makeWander(384);
    auto placeStones = [&](double offset) {
        for (const auto& node : street->nodes) {
            node->stopWandering();
            node->stoneX = node->groupIndex == 0 ? offset : 0;
            node->stone->setPosition(float(node->stoneX), 0);
        }
    };
    struct Case {
        double offset;
        int expected;
    };
    const Case cases[] = {
        {-27, 0}, {-26.5, 0}, {-26, 9}, {-10, 9}, {0, 9}, {14, 9}, {14.5, 0}, {15, 0}, {64, 0},
    };
    for (float px : {224.0f, 384.0f}) {
        // With the shuttle one group to the right, group 1 is the one in its cell.
        int group = px == 224 ? 0 : 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << px << " offset " << c.offset);
            for (const auto& node : street->nodes) {
                node->stoneX = node->groupIndex == group ? c.offset : 0;
                node->stone->setPosition(float(node->stoneX), 0);
            }
            store->pod->position = {px, 384};
            EXPECT_EQ(street->checkBoom(), c.expected);
        }
    }
    for (double offset = -64; offset <= 64; offset += 0.5) {
        placeStones(offset);
        for (float py : {352.0f, 416.0f}) {
            store->pod->position = {224, py};
            ASSERT_EQ(street->checkBoom(), 0) << offset << " " << py;
        }
    }
    // Every group hits, not just the one the row was made around.
    placeStones(0);
    store->pod->position = {224 - 320, 384};
    EXPECT_EQ(street->checkBoom(), 9);
    store->pod->position = {224 - 336, 384};
    EXPECT_EQ(street->checkBoom(), 0);
}

// Each check adds at most one group and drops at most one on each side, every step seeing the
// indexes the steps before it left: a group added when the band's edge comes within 350 is
// dropped again at once while its inner edge is still more than 290 away.
TEST_F(WanderStreetTest, KeepsABandOfGroupsAroundAShuttleMovingSideways) {
    struct Case {
        float px;
        std::vector<int> groups;
    };
    const Case cases[] = {
        {224, {-2, -1, 0, 1, 2}},      {224 + 64, {-2, -1, 0, 1, 2}},
        {224 + 96, {-1, 0, 1, 2}},     {224 - 32, {-2, -1, 0, 1, 2}},
        {224 - 64, {-2, -1, 0, 1}},    {224 - 96, {-2, -1, 0, 1, -3}},
        {224 + 800, {-1, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        startRound(1, 1);
        WanderStreet* street = makeWander(384);
        store->pod->position.x = c.px;
        street->checkObstacle();
        EXPECT_EQ(groupIndexes(*street), c.groups);
        street->removeFromParent(true);
    }

    // A long run one way and back: one group added and one dropped per 160 of travel, and the
    // screen around the shuttle always covered.
    startRound(1, 1);
    WanderStreet* street = makeWander(384);
    std::vector<float> path;
    for (int i = 1; i <= 40; ++i) path.push_back(224 + 32.0f * float(i));
    for (int i = 39; i >= -40; --i) path.push_back(224 + 32.0f * float(i));
    for (float px : path) {
        store->pod->position.x = px;
        street->checkObstacle();
        std::vector<int> made = groupIndexes(*street);
        std::set<int> indexes(made.begin(), made.end());
        ASSERT_EQ(indexes.size(), street->nodes.size());
        ASSERT_EQ(*indexes.begin(), street->leftIndex);
        ASSERT_EQ(*indexes.rbegin(), street->rightIndex);
        ASSERT_EQ(int(indexes.size()), street->rightIndex - street->leftIndex + 1);
        ASSERT_LE(street->nodes.size(), 5u);
        float left = float(street->originX + 160 * street->leftIndex - 64);
        float right = float(street->originX + 160 * street->rightIndex + 96);
        ASSERT_LE(left, px - 320) << px;
        ASSERT_GE(right, px + 320) << px;
    }
    EXPECT_EQ(groupIndexes(*street), (std::vector<int>{-6, -7, -8, -9, -10}));
}

TEST_F(WanderStreetTest, HumPlaysWithinTwoRowsAndFarRowsSleep) {
    startRound(1, 1);
    WanderStreet* street = makeWander(384);
    auto calls = [&](RecordingAudio::Op op) {
        std::vector<RecordingAudio::Call> found;
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == op) found.push_back(call);
        return found;
    };
    auto at = [&](float py) {
        store->pod->position = {224, py};
        step(6);  // one dormancy check
    };
    recordedAudio().takeCalls();
    at(384 + 65);
    auto plays = calls(RecordingAudio::Op::playEffect);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].name, "wanderMove.m4a");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(street->soundPlaying);
    at(384 - 65);
    EXPECT_TRUE(calls(RecordingAudio::Op::playEffect).empty());
    at(384 - 65.5f);
    auto stops = calls(RecordingAudio::Op::stopEffect);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].handle, plays[0].handle);
    EXPECT_FALSE(street->soundPlaying);

    struct Case {
        float py;
        bool detached;
    };
    // The groups sleep once the row is more than 300 below, wake once it is less than 200
    // below, and stay as they are in between.
    const Case cases[] = {
        {384 + 300, false}, {384 + 301, true},  {384 + 250, true},
        {384 + 200, true},  {384 + 199, false}, {384 + 290, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.py);
        at(c.py);
        for (const auto& node : street->nodes) {
            ASSERT_EQ(node->detached, c.detached);
            EXPECT_EQ(node->parent() != nullptr, !c.detached);
            EXPECT_EQ(node->isScheduled(&WanderNode::wandering), !c.detached);
            EXPECT_EQ(node->stone->runningActionCount(), c.detached ? 0u : 1u);
        }
    }
    EXPECT_EQ(street->childCount(), 5u);
    // A detached group keeps its stone where it stopped and still hits.
    WanderNode& node = *street->nodes[2];
    at(384 + 320);
    double stopped = node.stoneX;
    step(30);
    EXPECT_EQ(node.stoneX, stopped);
    node.stoneX = 0;
    node.stone->setPosition(0, 0);
    store->pod->position = {224, 384};
    EXPECT_EQ(street->checkBoom(), 9);

    // A row that is already more than 350 below is left as it is.
    startRound(1, 1);
    WanderStreet* far = makeWander(384);
    at(384 + 351);
    for (const auto& group : far->nodes) EXPECT_FALSE(group->detached);
}

TEST_F(WanderStreetTest, ARemovedRowStopsItsHumAndItsStones) {
    startRound(1, 1);
    WanderStreet* street = makeWander(384);
    step(6);
    ASSERT_TRUE(street->soundPlaying);
    recordedAudio().takeCalls();
    eng::Ptr<WanderStreet> hold = street;
    street->removeFromParent(true);
    bool stopped = false;
    for (const auto& call : recordedAudio().takeCalls())
        stopped |= call.op == RecordingAudio::Op::stopEffect;
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(street->isScheduled(&WanderStreet::checkScreenOut));
    for (const auto& node : street->nodes) EXPECT_FALSE(node->isScheduled(&WanderNode::wandering));
    step(30);
    EXPECT_TRUE(recordedAudio().takeCalls().empty());
}

// Whole rounds whose mix holds wander streets (stage round 65 has only them besides the original
// street; unlimited round 9 has every kind), climbed cell by cell with sideways steps.
TEST_F(WanderStreetTest, AFieldWithWanderStreetsIsClimbedCellByCell) {
    const std::vector<std::pair<int, int>> pattern = {
        {0, 1}, {1, 1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, 1}, {1, 1}, {0, -1}, {0, 1},
    };
    for (auto [round, mode] : {std::pair{65, 1}, std::pair{9, 2}}) {
        SCOPED_TRACE(testing::Message() << "round " << round << " mode " << mode);
        startRound(round, mode, 6528, 6400, 8);
        noMoreStreets = false;
        buildField();
        int frames = 0;
        std::set<int> wanderRows;
        int framesPerMove = int(std::ceil(32 / store->pod->speed));
        for (size_t move = 0; move < 400 && !noMoreStreets; ++move) {
            auto [cx, cy] = pattern[move % pattern.size()];
            moveShuttle(cx, cy);
            frames += framesPerMove;
            eng::Vec2 p = store->pod->position;
            int hit = field->checkBoomStreet();
            ASSERT_TRUE(hit == 0 || (hit >= 1 && hit <= 9) || (hit >= 101 && hit <= 110)) << hit;
            for (StreetParent* row : field->streetsByRow()) {
                auto* wander = dynamic_cast<WanderStreet*>(row);
                if (!wander) continue;
                wanderRows.insert(wander->streetY);
                EXPECT_EQ(wander->parent(), field->streetLayer);
                EXPECT_EQ(wander->zOrder(), 99);
                ASSERT_LE(wander->nodes.size(), 5u);
                float left = float(wander->originX + 160 * wander->leftIndex - 64);
                float right = float(wander->originX + 160 * wander->rightIndex + 96);
                EXPECT_LE(left, p.x - 224);
                EXPECT_GE(right, p.x + 256);
                for (const auto& node : wander->nodes) {
                    EXPECT_GE(node->stoneX, node->minX);
                    EXPECT_LE(node->stoneX, node->maxX);
                }
                // The hum is judged every 0.1 s, so rows two and three away may lag a move.
                float distance = std::fabs(float(wander->streetY) - p.y);
                if (distance <= 32 || distance >= 128) {
                    EXPECT_EQ(wander->soundPlaying, distance <= 32);
                }
            }
        }
        EXPECT_TRUE(noMoreStreets);  // the whole round, up to its station
        EXPECT_GE(wanderRows.size(), 2u);
        EXPECT_GT(frames, 1500);
        field->removeFromParent(true);
        field = nullptr;
    }
}

}  // namespace
}  // namespace field_test
