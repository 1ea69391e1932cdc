#include "field/DoorStreet.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/TestProgramFunc.h"
#include "field/CrashBrickStreet.h"
#include "field/LineBoomStreet.h"
#include "field_fixture.h"

namespace field_test {
namespace {

class DoorStreetTest : public FieldTest {
  protected:
    // A door row at field y `row` in the running scene, made with the shuttle at `shuttle`.
    DoorStreet* makeStreet(int round, int row, eng::Vec2 shuttle, int createHeight = 0) {
        startRound(round, 1, createHeight + 128, createHeight);
        store->pod->position = shuttle;
        street = eng::make<DoorStreet>();
        street->createStreet(kStreetDoor, row);
        scene()->addChild(street.get());
        return street.get();
    }

    // The cell indices that hold a brick.
    static std::set<int> brickIndices(const DoorStreet& s) {
        std::set<int> indices;
        for (const auto& [key, brick] : s.bricks)
            indices.insert(int(std::lround((brick->homePosition.x - 16 - s.originX) / 32)));
        return indices;
    }

    // A door pattern without building a street.
    static eng::Ptr<DoorStreet> pattern(int doorWidth, int wallWidth, int doorPhase) {
        auto s = eng::make<DoorStreet>();
        s->doorWidth = doorWidth;
        s->wallWidth = wallWidth;
        s->doorPhase = doorPhase;
        return s;
    }

    eng::Ptr<DoorStreet> street;
};

TEST_F(DoorStreetTest, OpeningsRepeatEveryPeriodAndMayWrapPastItsEnd) {
    struct Case {
        int doorWidth, wallWidth, doorPhase;
        std::set<int> open;  // open indices from -16 to 16
    };
    const Case cases[] = {
        // The opening wraps: m = 7 and m = 0 are open.
        {2, 6, 7, {-16, -9, -8, -1, 0, 7, 8, 15, 16}},
        {2, 6, 0, {-16, -15, -8, -7, 0, 1, 8, 9, 16}},
        {4, 8, 2, {-10, -9, -8, -7, 2, 3, 4, 5, 14, 15, 16}},
        {4, 8, 11, {-13, -12, -11, -10, -1, 0, 1, 2, 11, 12, 13, 14}},
        {3, 7, 9, {-11, -10, -9, -1, 0, 1, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.doorWidth << "/" << c.wallWidth << "/" << c.doorPhase);
        auto s = pattern(c.doorWidth, c.wallWidth, c.doorPhase);
        std::set<int> open;
        for (int i = -16; i <= 16; ++i) {
            if (s->isDoorAt(i)) open.insert(i);
            // The same on both sides of index 0.
            EXPECT_EQ(s->isDoorAt(i), s->isDoorAt(i + s->period())) << i;
            EXPECT_EQ(s->isDoorAt(i), s->isDoorAt(i - s->period())) << i;
        }
        EXPECT_EQ(open, c.open);
    }
}

TEST_F(DoorStreetTest, DrawsItsPatternThenWallsTheFirst27CellsAroundTheShuttlesColumn) {
    for (long seed : {1L, 2L, 3L, 99L, 12345L, 777L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        long draws[3] = {lrand48(), lrand48(), lrand48()};
        startRound(1, 1, 1128, 1000);
        store->pod->position = {230.4f, 1400};
        srand48(seed);
        auto s = eng::make<DoorStreet>();
        s->createStreet(kStreetDoor, 1600);
        scene()->addChild(s.get());

        EXPECT_EQ(s->doorWidth, 4 - int(draws[0] % 3));
        EXPECT_EQ(s->wallWidth, 8 - int(draws[1] % 3));
        EXPECT_EQ(s->doorPhase, int(draws[2] % s->period()));
        EXPECT_EQ(s->originX, 224);  // the shuttle's x snapped to the grid
        EXPECT_EQ(s->leftIndex, -14);
        EXPECT_EQ(s->rightIndex, 14);
        std::set<int> walled;
        for (int i = -13; i <= 13; ++i)
            if (!s->isDoorAt(i)) walled.insert(i);
        EXPECT_EQ(brickIndices(*s), walled);
        EXPECT_EQ(s->childCount(), walled.size());
        for (int i : walled) {
            // Centred in its cell in layer coordinates, kept under its cell corner's key.
            eng::Vec2 centre(float(32 * i + 224 + 16), 616);
            std::string key =
                TestProgramFunc::sharedInstance()->cellKeyFromPoint(centre - eng::Vec2(16, 16));
            ASSERT_TRUE(s->bricks.contains(key)) << i;
            NormalCarNode* brick = s->bricks.at(key).get();
            EXPECT_EQ(brick->obstacleType, 2);
            EXPECT_EQ(brick->position(), centre);
            EXPECT_EQ(brick->homePosition, centre);
            EXPECT_EQ(brick->parent(), s.get());
            EXPECT_TRUE(brick->isScheduled(&NormalCarNode::movingStone));
        }
        s->removeFromParent(true);
    }
}

TEST_F(DoorStreetTest, RowIsWorthTheRoundPlus29) {
    struct Case {
        int round, points;
    };
    for (const Case& c : {Case{1, 30}, Case{100, 129}, Case{128, 157}, Case{129, 158}}) {
        makeStreet(c.round, 384, {224, 128});
        EXPECT_EQ(street->pointValue, c.points) << c.round;
        street->removeFromParent(true);
    }
}

TEST_F(DoorStreetTest, AnswersShutForWalledCellCornersOnlyAndNeverHits) {
    DoorStreet* s = makeStreet(1, 1600, {224, 1400}, 1000);
    int shut = 0, open = 0;
    for (int i = -13; i <= 13; ++i) {
        eng::Vec2 corner(float(32 * i + 224), 600);
        int expected = s->isDoorAt(i) ? 0 : 1;
        EXPECT_EQ(s->checkBoom(corner), expected) << i;
        (expected ? shut : open) += 1;
        // Only the exact cell corner of the row answers.
        EXPECT_EQ(s->checkBoom(corner + eng::Vec2(16, 16)), 0);
        EXPECT_EQ(s->checkBoom(corner + eng::Vec2(0, 32)), 0);
        EXPECT_EQ(s->checkBoom({corner.x, 1600}), 0);  // field y instead of layer y
    }
    EXPECT_GT(shut, 0);
    EXPECT_GT(open, 0);
    EXPECT_EQ(s->checkBoom({32 * 14 + 224, 600}), 0);  // beyond the wall laid so far
    for (float y : {1568.0f, 1600.0f, 1632.0f}) {
        store->pod->position = {224, y};
        EXPECT_EQ(static_cast<StreetParent*>(s)->checkBoom(), 0);
    }
}

TEST_F(DoorStreetTest, WallGrowsAfterEachMoveToReach400OnBothSides) {
    DoorStreet* s = makeStreet(1, 384, {224, 128});
    struct Step {
        float x;
        int leftIndex, rightIndex;
    };
    // From the first wall (-13 to 13 around 224) the shuttle moves 200 right, then far left.
    const Step steps[] = {
        {224, -14, 14}, {288, -14, 16}, {424, -14, 20},
        {424, -14, 20}, {0, -21, 20},   {-64, -23, 20},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.x);
        std::set<int> before = brickIndices(*s);
        store->pod->position.x = st.x;
        s->checkObstacle();
        EXPECT_EQ(s->leftIndex, st.leftIndex);
        EXPECT_EQ(s->rightIndex, st.rightIndex);
        EXPECT_GE(std::fabs(32 * (s->leftIndex + 1) + s->originX - st.x), 400);
        EXPECT_GE(std::fabs(32 * (s->rightIndex - 1) + s->originX - st.x), 400);
        std::set<int> now = brickIndices(*s);
        EXPECT_TRUE(std::includes(now.begin(), now.end(), before.begin(), before.end()));
        std::set<int> walled;
        for (int i = s->leftIndex + 1; i < s->rightIndex; ++i)
            if (!s->isDoorAt(i)) walled.insert(i);
        EXPECT_EQ(now, walled);
    }
}

TEST_F(DoorStreetTest, BricksFarFromTheShuttleLeaveTheDrawingTreeAndComeBackNearIt) {
    DoorStreet* s = makeStreet(1, 1600, {224, 1600}, 1000);
    auto attachedIndices = [s] {
        std::set<int> indices;
        for (const auto& [key, brick] : s->bricks) {
            bool attached = brick->parent() == s;
            EXPECT_EQ(attached, !brick->detached);
            EXPECT_EQ(brick->isScheduled(&NormalCarNode::movingStone), attached);
            if (attached) indices.insert(int(std::lround((brick->homePosition.x - 16 - 224) / 32)));
        }
        return indices;
    };
    auto walledBetween = [s](float lo, float hi) {
        std::set<int> indices;
        for (int i = s->leftIndex + 1; i < s->rightIndex; ++i) {
            float hx = float(32 * i + 224 + 16);
            if (!s->isDoorAt(i) && hx >= lo && hx <= hi) indices.insert(i);
        }
        return indices;
    };
    // Bricks are made attached; those more than 300 to the side go.
    step(6);
    EXPECT_EQ(attachedIndices(), walledBetween(224 - 300, 224 + 300));

    // 200 to the right: the wall grows there, and what is more than 300 away goes.
    store->pod->position.x = 424;
    s->checkObstacle();
    step(6);
    EXPECT_EQ(attachedIndices(), walledBetween(424 - 300, 424 + 300));
    EXPECT_EQ(s->childCount(), attachedIndices().size());

    // Back again: bricks come back only within 260, and those beyond 300 go.
    store->pod->position.x = 224;
    step(6);
    std::set<int> back = walledBetween(224 - 259, 224 + 300);
    EXPECT_EQ(attachedIndices(), back);

    // Climbing: the row stays until its centre line is more than 300 below the shuttle.
    store->pod->position.y = 1600 + 288;
    step(6);
    EXPECT_EQ(attachedIndices(), back);
    store->pod->position.y = 1600 + 320;
    step(6);
    EXPECT_TRUE(attachedIndices().empty());
    // Coming back down, bricks return once the row is less than 200 below.
    store->pod->position.y = 1600 + 192;
    step(6);
    EXPECT_EQ(attachedIndices(), walledBetween(224 - 259, 224 + 259));
    // A row 350 or more below the shuttle is left as it is.
    std::set<int> near = attachedIndices();
    store->pod->position.y = 1600 + 352;
    step(6);
    EXPECT_EQ(attachedIndices(), near);
}

TEST_F(DoorStreetTest, BricksBobWithinOneUnitOfHomeAndNeverSpin) {
    DoorStreet* s = makeStreet(1, 384, {224, 384});
    std::set<float> offsets;
    for (int frame = 0; frame < 600; ++frame) {
        step();
        for (const auto& [key, brick] : s->bricks) {
            if (brick->detached) continue;
            float dy = brick->position().y - brick->homePosition.y;
            ASSERT_LE(std::fabs(dy), 1.0f);
            ASSERT_EQ(brick->position().x, brick->homePosition.x);
            ASSERT_EQ(brick->rotation(), 0.0f);
            offsets.insert(dy);
        }
    }
    EXPECT_EQ(offsets, (std::set<float>{-1, 0, 1}));
}

TEST_F(DoorStreetTest, ARemovedStreetStopsEveryBricksCallbacks) {
    DoorStreet* s = makeStreet(1, 384, {224, 384});
    store->pod->position.x = 624;  // some bricks detach, some stay
    s->checkObstacle();
    step(6);
    std::vector<eng::Ptr<NormalCarNode>> held;
    for (const auto& [key, brick] : s->bricks) held.push_back(brick);
    s->removeFromParent(true);
    street = nullptr;
    step(30);
    for (const auto& brick : held) EXPECT_FALSE(brick->isScheduled(&NormalCarNode::movingStone));
}

// The nodes of a subtree, the root included.
size_t nodeCount(const eng::Node* node) {
    size_t count = 1;
    for (const auto& child : node->children()) count += nodeCount(child.get());
    return count;
}

// A field whose mix holds doors, crash bricks and line booms besides the original streets, climbed
// cell by cell the way the movement code climbs it: a shut door turns the move sideways, a crash
// brick with life left bounces the shuttle back and loses the ship's brick power, and now and
// then the shuttle waits so the line booms go through their cycles.
TEST_F(DoorStreetTest, AFieldOfDoorsCrashBricksAndLineBoomsIsClimbedToTheStation) {
    struct Case {
        int round, mode, ship, createHeight;
    };
    for (const Case& c : {Case{30, 1, 0, 2880}, Case{129, 1, 6, 12800}, Case{5, 2, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << "round " << c.round << " mode " << c.mode);
        startRound(c.round, c.mode, c.createHeight + 128, c.createHeight);
        store->pod->createShuttle(c.ship);
        noMoreStreets = false;
        buildField();
        field->balanceList = {"25", "25", "25", "0", "25", "0", "0", "0"};
        TestProgramFunc* geometry = TestProgramFunc::sharedInstance();
        // Doors are asked in layer coordinates.
        const float rowOffset = float(c.createHeight);
        std::set<int> kindsSeen, codes;
        int frames = 0, bumps = 0, turned = 0;
        size_t mostNodes = 0;
        int sideways = 1;

        auto shut = [&](StreetParent* row, float x, float y) {
            auto* door = dynamic_cast<DoorStreet*>(row);
            return door && door->checkBoom({x, y - rowOffset}) != 0;
        };
        for (int move = 0; !noMoreStreets && move < 2000; ++move) {
            eng::Vec2 p = geometry->revisionPosition(store->pod->position);
            int cx = move % 7 == 3 ? sideways : 0, cy = 1;
            StreetParent* above = field->streetAtRow(p.y + 32);
            if (shut(above, p.x + 32 * cx, p.y + 32) || shut(above, p.x, p.y + 32)) {
                cy = 0;
                cx = sideways;
                ++turned;
            }
            if (cx != 0 && shut(field->streetAtRow(p.y), p.x + 32 * cx, p.y)) {
                sideways = -sideways;
                cx = 0;
            }
            auto* brick = dynamic_cast<CrashBrickStreet*>(above);
            if (cy == 1 && brick && brick->getBrickLife() > 0) {
                step(2);
                frames += 2;
                brick->setBrickLife(brick->getBrickLife() - store->pod->brickPower);
                ++bumps;
                continue;
            }
            if (cx == 0 && cy == 0) continue;
            moveShuttle(cx, cy);
            frames += 10;
            if (move % 5 == 0) {
                step(40);
                frames += 40;
            }
            codes.insert(field->checkBoomStreet());
            for (StreetParent* street : field->streetsByRow()) {
                kindsSeen.insert(street->kind);
                if (auto* door = dynamic_cast<DoorStreet*>(street)) {
                    float px = store->pod->position.x;
                    EXPECT_GE(32 * (door->rightIndex - 1) + door->originX - px, 400);
                    EXPECT_GE(px - (32 * (door->leftIndex + 1) + door->originX), 400);
                }
                if (auto* boom = dynamic_cast<LineBoomStreet*>(street)) {
                    EXPECT_EQ(boom->childCount(), boom->dormant ? 0u : 4u);
                    EXPECT_EQ(boom->isScheduled(&LineBoomStreet::myAnimation), !boom->dormant);
                    EXPECT_GE(boom->phaseCounter, 0);
                    EXPECT_LT(boom->phaseCounter, 300);
                }
            }
            mostNodes = std::max(mostNodes, nodeCount(field.get()));
        }
        ASSERT_TRUE(noMoreStreets);
        EXPECT_GT(frames, 1500);
        EXPECT_GT(bumps, 0);
        EXPECT_GT(turned, 0);
        for (int kind : {kStreetOriginal, kStreetDoor, kStreetLineBoom, kStreetCrashBrick})
            EXPECT_TRUE(kindsSeen.contains(kind)) << kind;
        for (int code : codes)
            EXPECT_TRUE(code == 0 || code == 1 || code == 4 || (code >= 101 && code <= 110))
                << code;
        EXPECT_LT(mostNodes, 1000u);

        // The field goes with every street in it; nothing of it runs on.
        field->removeFromParent(true);
        field = nullptr;
        step(30);
    }
}

}  // namespace
}  // namespace field_test
