/*
 * Checks the teleport row: how it is laid out, how its groups cycle, hit, follow the shuttle, hum
 * and sleep, and how many such rows behave in a climbed field. Most tests build one row with
 * makeStreet, move the shuttle through store->pod->position, then run frames with step or call the
 * row's methods directly, and read its public fields. The shuttle must be in place before the row
 * is created, because the row takes its origin from the shuttle's column. Audio calls are recorded
 * and used up when read, so each read reports only what happened since the last one. Tests that
 * predict random values seed lrand48 twice, once to predict and once for the row itself.
 */
#include "field/TeleportStreet.h"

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

class TeleportStreetTest : public FieldTest {
  protected:
    // The sheet has to be registered before a row is made. At 128 x 32 it is wide enough for the
    // right-most frame tested below, which starts at x 96 and is 32 wide.
    void SetUp() override {
        FieldTest::SetUp();
        addPicture("movingstone.png", 128, 32);
    }

    // A teleport row at field y `row` in the running scene, for a round whose start record has
    // `createHeight`, made with the shuttle at `shuttle`.
    TeleportStreet* makeStreet(int round, int row, int createHeight = 0,
                               eng::Vec2 shuttle = {224, 0}) {
        startRound(round, 1, createHeight + 128, createHeight);
        // Set before createStreet, which derives originX from it. Placing the shuttle afterwards
        // would leave the row built around whatever column it stood in before.
        store->pod->position = shuttle;
        // Replaces the row of an earlier call, so a raw pointer returned by that call must no
        // longer be used. Loops that build several rows remove the old one from the scene first.
        street = eng::make<TeleportStreet>();
        street->createStreet(kStreetTeleport, row);
        scene()->addChild(street.get());
        return street.get();
    }

    // Keeps the order of the list, which the fresh row test relies on. The band tests compare sets
    // instead, because there only membership matters.
    std::vector<int> groupIndexes() const {
        std::vector<int> indexes;
        for (const auto& node : street->nodes) indexes.push_back(node->groupIndex);
        return indexes;
    }

    // Gives null when the index has left the band, and callers don't check for it, so ask only for
    // groups -2 to 2 of a row whose band has not moved.
    TeleportNode* group(int index) const {
        for (const auto& node : street->nodes)
            if (node->groupIndex == index) return node.get();
        return nullptr;
    }

    // Puts the block of `node` in `cell` and the beacon in `beaconCell`, without the cycle.
    static void placeBlock(TeleportNode* node, int cell, int beaconCell) {
        // Field and sprite are set together because the tests read both. The block sits at y 16
        // because it is anchored at its centre, the beacon at y 0 because it is anchored at its
        // bottom edge. Cell -1 gives x -32 from the group's middle.
        node->blockCell = cell;
        node->block->setPosition(float(32 * cell), 16);
        node->beaconCell = beaconCell;
        node->beacon->setPosition(float(32 * beaconCell), 0);
    }

    // Empties the whole record, including calls of other kinds, which are dropped. A second call
    // right after the first finds nothing.
    std::vector<RecordingAudio::Call> humCalls() {
        std::vector<RecordingAudio::Call> calls;
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == RecordingAudio::Op::playEffect ||
                call.op == RecordingAudio::Op::stopEffect)
                calls.push_back(call);
        return calls;
    }

    // This reference keeps the row alive after removeFromParent, so tests can still read its
    // fields and groups once it has left the scene.
    eng::Ptr<TeleportStreet> street;
};

TEST_F(TeleportStreetTest, FreshRowHasFiveGroupsOverTwentyFiveCellsAroundTheShuttlesColumn) {
    struct Case {
        float shuttleX;
        int originX;
    };
    // The column is cut to a multiple of 32 toward zero, not downward: 1000 gives 31 * 32 = 992,
    // -100 gives -3 * 32 = -96, and -20 gives 0 where rounding down would give -32.
    for (const Case& c :
         {Case{224, 224}, Case{250.5f, 224}, Case{1000, 992}, Case{-100, -96}, Case{-20, 0}}) {
        SCOPED_TRACE(c.shuttleX);
        TeleportStreet* s = makeStreet(3, 1600, 1024, {c.shuttleX, 1500});
        EXPECT_EQ(s->kind, kStreetTeleport);
        EXPECT_EQ(s->streetY, 1600);
        EXPECT_EQ(s->originX, c.originX);
        EXPECT_EQ(s->leftIndex, -2);
        EXPECT_EQ(s->rightIndex, 2);
        EXPECT_FALSE(s->soundPlaying);
        EXPECT_TRUE(s->isScheduled(&TeleportStreet::checkScreenOut));
        EXPECT_EQ(groupIndexes(), (std::vector<int>{-2, -1, 0, 1, 2}));
        EXPECT_EQ(s->childCount(), 5u);
        for (const auto& node : s->nodes) {
            int i = node->groupIndex;
            SCOPED_TRACE(i);
            EXPECT_EQ(node->parent(), s);
            // Groups are 160 apart, five cells of 32, and are placed by their middle, hence the
            // 16. With originX 224, group -2 stands at 224 + 16 - 320 = -80. The y is relative to
            // the start of the round: 1600 - 1024 = 576.
            EXPECT_EQ(node->position(), eng::Vec2(float(c.originX + 16 + 160 * i), 576));
            EXPECT_EQ(node->anchorPoint(), eng::Vec2(0.5f, 0));
            EXPECT_EQ(node->cellRange, 5);
            EXPECT_GE(node->telpoTimer, 0);
            EXPECT_LE(node->telpoTimer, 7);
            EXPECT_GE(node->beaconCell, -2);
            EXPECT_LE(node->beaconCell, 2);
            EXPECT_GE(node->blockCell, -2);
            EXPECT_LE(node->blockCell, 2);
            // A group never starts with its block already on the beacon, so its first jump is a
            // visible move.
            EXPECT_NE(node->blockCell, node->beaconCell);
            EXPECT_EQ(node->beacon->position(), eng::Vec2(float(32 * node->beaconCell), 0));
            EXPECT_EQ(node->block->position(), eng::Vec2(float(32 * node->blockCell), 16));
            EXPECT_FALSE(node->detached);
            EXPECT_TRUE(node->isScheduled(&TeleportNode::telpo));
        }
        // Cell -2 of the left-most group to cell 2 of the right-most one.
        EXPECT_EQ(group(-2)->position().x - 16 - 64, float(c.originX - 384));
        // 16 + 320 is the middle of group 2, 64 more the middle of its last cell and 16 more that
        // cell's edge, which makes 416. With 384 on the left the row is 800 wide, or 25 cells.
        EXPECT_EQ(group(2)->position().x + 64 + 16, float(c.originX + 416));
        s->removeFromParent(true);
    }
}

TEST_F(TeleportStreetTest, GroupIsABeaconWithGlowAndCoreUnderItsBlock) {
    TeleportNode* node = makeStreet(1, 384)->nodes.front().get();
    struct Part {
        eng::Sprite* sprite;
        eng::Node* parent;
        eng::Rect frame;
        int z;
        eng::Vec2 anchor, position;
        float scale;
    };
    // Glow and core hang on the beacon, so they move with it, and their position (16, 16) is the
    // middle of its 32 x 32 frame. They start at scale 0 because nothing is charged before the
    // first cycle step.
    const Part parts[] = {
        {node->beacon, node, {0, 0, 32, 32}, 1, {0.5f, 0}, node->beacon->position(), 1},
        {node->beaconGlow, node->beacon, {64, 0, 32, 32}, 0, {0.5f, 0.5f}, {16, 16}, 0},
        {node->beaconCore, node->beacon, {33, 0, 30, 32}, 0, {0.5f, 0.5f}, {16, 16}, 0},
        {node->block, node, {96, 0, 32, 32}, 2, {0.5f, 0.5f}, node->block->position(), 1},
    };
    for (const Part& p : parts) {
        EXPECT_EQ(p.sprite->parent(), p.parent);
        EXPECT_EQ(p.sprite->textureRect(), p.frame);
        EXPECT_EQ(p.sprite->zOrder(), p.z);
        EXPECT_EQ(p.sprite->anchorPoint(), p.anchor);
        EXPECT_EQ(p.sprite->position(), p.position);
        EXPECT_EQ(p.sprite->scale(), p.scale);
    }
    // The core is drawn over the glow.
    EXPECT_EQ(node->beacon->children().back().get(), node->beaconCore);
}

TEST_F(TeleportStreetTest, RowIsWorthTwiceTheRoundPlusTwentyNine) {
    struct Case {
        int round, points;
    };
    // The sum is doubled as a whole: round 40 gives 2 * (40 + 29) = 138. The round counts up to
    // 129 at most, so 129 and 900 both give 2 * 158 = 316.
    for (const Case& c :
         {Case{1, 60}, Case{40, 138}, Case{128, 314}, Case{129, 316}, Case{900, 316}}) {
        EXPECT_EQ(makeStreet(c.round, 384)->pointValue, c.points) << c.round;
        street->removeFromParent(true);
    }
}

TEST_F(TeleportStreetTest, GroupsDrawPhaseBeaconAndBlockFromTheSeedInThatOrder) {
    bool sawClash = false;
    for (long seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        struct Draw {
            int phase, beacon, block;
        };
        std::vector<Draw> draws;
        for (int i = 0; i < 5; ++i) {
            // Braces evaluate their values from left to right, so the three draws happen in the
            // written order. As constructor arguments in parentheses they could come in any order.
            Draw d{int(lrand48() % 8), int(lrand48() % 5) - 2, int(lrand48() % 4) - 2};
            if (d.block == d.beacon) {
                // The block is drawn from only four cells, -2 to 1, so after a clash the cell to
                // the right of the beacon is at most 2 and still inside the group.
                d.block = d.beacon + 1;
                sawClash = true;
            }
            draws.push_back(d);
        }
        // Restarts the same sequence for the row. The prediction holds only while nothing between
        // this line and the making of the groups draws a number.
        srand48(seed);
        makeStreet(1, 384);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(street->nodes[i]->telpoTimer, draws[i].phase);
            EXPECT_EQ(street->nodes[i]->beaconCell, draws[i].beacon);
            EXPECT_EQ(street->nodes[i]->blockCell, draws[i].block);
        }
        street->removeFromParent(true);
    }
    // Makes sure the thirty seeds really reached the clash case. Without it the test could pass
    // while that branch was never compared.
    EXPECT_TRUE(sawClash);
}

// One cycle of a group, frame by frame: the beacon charges for 50 frames, the block jumps into
// its cell at scale 0 and grows to 0.9, and on the 60th frame the beacon moves on.
TEST_F(TeleportStreetTest, BlockJumpsIntoTheChargedBeaconEverySixtyFrames) {
    makeStreet(1, 1600, 1024, {224, 1600});
    TeleportNode* node = group(0);
    placeBlock(node, -1, 1);
    node->telpoTimer = 0;
    struct Frame {
        int frames;  // since the cycle started at 0
        int timer;
        float charge;  // glow and core scale
        uint8_t glowGreen;
        float blockScale;
        int blockCell;
    };
    // A step acts on the timer it finds and leaves it one higher. Frame 25 finds 24, so the charge
    // is 24/49 and green is 255 - 255 * 24/49, cut to 130. Frame 52 finds 51, one past the jump,
    // so the block is at 0.1. Frame 61 finds 60, starts over and leaves 1.
    const Frame frames[] = {
        {1, 1, 0, 255, 1, -1},   {2, 2, 1.0f / 49, 249, 1, -1}, {25, 25, 24.0f / 49, 130, 1, -1},
        {50, 50, 1, 0, 1, -1},   {51, 51, 1, 0, 0, 1},          {52, 52, 1, 0, 0.1f, 1},
        {60, 60, 1, 0, 0.9f, 1}, {61, 1, 0, 255, 0.9f, 1},
    };
    int done = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.frames);
        step(f.frames - done);
        done = f.frames;
        EXPECT_EQ(node->telpoTimer, f.timer);
        EXPECT_FLOAT_EQ(node->beaconGlow->scale(), f.charge);
        EXPECT_FLOAT_EQ(node->beaconCore->scale(), f.charge);
        EXPECT_EQ(node->beaconGlow->color(), (eng::Color3{255, f.glowGreen, f.glowGreen}));
        EXPECT_FLOAT_EQ(node->block->scale(), f.blockScale);
        EXPECT_EQ(node->blockCell, f.blockCell);
        EXPECT_EQ(node->block->position(), eng::Vec2(float(32 * f.blockCell), 16));
        // From frame 61 on the beacon stands in a randomly drawn cell, so only its agreement with
        // the sprite can be checked.
        if (f.frames < 61) {
            EXPECT_EQ(node->beaconCell, 1);
        }
        EXPECT_EQ(node->beacon->position(), eng::Vec2(float(32 * node->beaconCell), 0));
    }
    // The next jump, one second after the first, takes the block to the beacon's new cell.
    int next = node->beaconCell;
    // The timer is 1 here, so 49 steps bring it to 50 and the step after that makes the jump. That
    // is frame 111, 60 after the jump on frame 51.
    step(49);
    EXPECT_EQ(node->telpoTimer, 50);
    step(1);
    EXPECT_EQ(node->blockCell, next);
    EXPECT_EQ(node->block->scale(), 0);
}

TEST_F(TeleportStreetTest, BlockIsDangerousFromTheFrameItArrives) {
    makeStreet(1, 1600, 1024, {224, 1600});
    TeleportNode* node = group(0);
    placeBlock(node, -1, 1);
    // The first step finds 49 and only completes the charge, the second finds 50 and jumps. The
    // two checks therefore lie on either side of the arrival.
    node->telpoTimer = 49;
    store->pod->position = {float(street->originX + 32), 1600};  // the beacon's cell
    // With the other groups at rest, a hit can come only from the jump of group 0.
    for (int i : {-2, -1, 1, 2}) group(i)->stopTelpo();
    step();
    EXPECT_EQ(street->checkBoom(), 0);
    step();  // the jump
    EXPECT_EQ(node->block->scale(), 0);
    // The block is still drawn at scale 0 here, so the hit must come from its cell and not from
    // its visible size. 6 is the result for a hit by a teleport block.
    EXPECT_EQ(street->checkBoom(), 6);
}

TEST_F(TeleportStreetTest, BeaconPickingTheBlocksCellLeavesTheBlockWhereItIs) {
    makeStreet(1, 384);
    TeleportNode* node = group(0);
    for (long seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        // Looks ahead at the cell the beacon will draw next. The block is then put exactly there,
        // which random play would reach only now and then.
        int drawn = int(lrand48() % 5) - 2;
        srand48(seed);
        // The beacon starts in some other cell of the group, wrapping from 2 to -2, so that its
        // arrival on the block is a real move.
        placeBlock(node, drawn, drawn == 2 ? -2 : drawn + 1);
        node->telpoTimer = 60;
        node->telpo(0);  // the beacon moves on, onto the block
        EXPECT_EQ(node->beaconCell, drawn);
        // Skips the charging frames and goes straight to the jump, whose target is now the cell
        // the block already occupies.
        node->telpoTimer = 50;
        node->telpo(0);
        EXPECT_EQ(node->blockCell, drawn);
        EXPECT_EQ(node->block->position(), eng::Vec2(float(32 * drawn), 16));
    }
}

// The block's whole cell is dangerous; the shuttle counts only with the 20 x 20 square in the
// middle of its hit box (10 x 10 while small). Offsets are the shuttle's from the block's cell.
TEST_F(TeleportStreetTest, HitTestIsTheBlocksCellAgainstTheShuttlesInnerSquare) {
    struct Case {
        float dx, dy;
        bool small;
        int expected;
    };
    // Touching edges count as a hit. The inner square is inset by 6 in a 32 cell, so at dx 26 its
    // left edge is at 32, just on the block's right edge, and at 27 it is past it. While small the
    // inset is 11, which moves the limit to 21.
    const Case cases[] = {
        {0, 0, false, 6},     {26, 0, false, 6},  {27, 0, false, 0}, {-26, 0, false, 6},
        {-27, 0, false, 0},   {0, 26, false, 6},  {0, 27, false, 0}, {0, -26, false, 6},
        {0, -27, false, 0},   {26, 26, false, 6}, {32, 0, false, 0}, {0, 32, false, 0},
        {-32, -32, false, 0}, {21, 0, true, 6},   {22, 0, true, 0},  {-21, 0, true, 6},
        {-22, 0, true, 0},    {0, -21, true, 6},  {0, -22, true, 0},
    };
    makeStreet(1, 1600, 1024, {224, 1600});
    for (const auto& node : street->nodes) {
        node->stopTelpo();
        // The far left cell keeps the other blocks away from every tested offset: the nearest one
        // to the right starts 96 from originX, while the shuttle's cell ends at 64 at most.
        placeBlock(node.get(), -2, 2);
    }
    TeleportNode* node = group(0);
    placeBlock(node, 0, 2);
    node->block->setScale(0);  // the drawn scale plays no part
    float cellX = float(street->originX);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << (c.small ? " small" : ""));
        // Set for each case, since a small one would otherwise leave its size to the cases after
        // it.
        store->pod->hitWidth = store->pod->hitHeight = c.small ? 22 : 32;
        store->pod->position = {cellX + c.dx, 1600 + c.dy};
        EXPECT_EQ(street->checkBoom(), c.expected);
    }
}

// After each shuttle move the band of groups is kept around the shuttle: a group is added on a
// side whose edge is less than 350 away, and the outermost group of a side dropped when its inner
// edge is more than 290 away. Each step sees the indexes the steps before it left, so where the
// two thresholds overlap a new group is dropped again in the same check.
TEST_F(TeleportStreetTest, BandOfGroupsFollowsTheShuttleSideways) {
    struct Check {
        int px;  // from originX
        int left, right;
    };
    struct Case {
        const char* name;
        std::vector<Check> checks;
    };
    // At px 96 the right edge is 416 - 96 = 320 away, so group 3 is added, but its inner edge is
    // the same 320 away, above 290, and it goes again. At 128 the distance is 288 and it stays. On
    // the left, group -2 has its inner edge at -224, which is 288 away at px 64 and 320 at px 96,
    // where it is dropped.
    const Case cases[] = {
        {"right",
         {{32, -2, 2},
          {64, -2, 2},
          {96, -1, 2},
          {128, -1, 3},
          {224, -1, 3},
          {256, 0, 3},
          {288, 0, 4},
          {448, 1, 5}}},
        {"left",
         {{-32, -2, 2},
          {-64, -2, 1},
          {-96, -3, 1},
          {-192, -3, 1},
          {-224, -3, 0},
          {-256, -4, 0},
          {-416, -5, -1}}},
        {"jump right", {{128, -1, 3}}},
        {"jump left", {{-96, -3, 1}}},
        {"there and back", {{128, -1, 3}, {64, -2, 2}, {-96, -3, 1}, {0, -2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeStreet(1, 384);
        int originX = street->originX;
        for (const Check& check : c.checks) {
            SCOPED_TRACE(check.px);
            store->pod->position.x = float(originX + check.px);
            // Called directly, with no frames run, so each entry is exactly one check. A check
            // moves each side by one group at most, which is why a jump may need more checks to
            // settle.
            street->checkObstacle();
            EXPECT_EQ(street->leftIndex, check.left);
            EXPECT_EQ(street->rightIndex, check.right);
            std::set<int> indexes;
            for (const auto& node : street->nodes) {
                indexes.insert(node->groupIndex);
                EXPECT_EQ(node->parent(), street.get());
                EXPECT_EQ(node->position(),
                          eng::Vec2(float(originX + 16 + 160 * node->groupIndex), 384));
            }
            std::set<int> expected;
            for (int i = check.left; i <= check.right; ++i) expected.insert(i);
            EXPECT_EQ(indexes, expected);
            // A set hides duplicates, so the list's own size is compared too. Two groups with the
            // same index would show up only here.
            EXPECT_EQ(street->nodes.size(), expected.size());
            EXPECT_EQ(street->childCount(), expected.size());
        }
        street->removeFromParent(true);
    }
}

TEST_F(TeleportStreetTest, LongWalksKeepTheScreenCoveredWithABoundedBand) {
    makeStreet(1, 384);
    int originX = street->originX;
    float px = float(originX);
    // The runs reverse at different lengths so that the thresholds are met from both directions
    // and at varying distances from the origin.
    const int runs[] = {40, -70, 15, -3, 90, -20};  // cells per run
    for (int run : runs) {
        for (int i = 0; i < std::abs(run); ++i) {
            px += run > 0 ? 32 : -32;
            store->pod->position.x = px;
            street->checkObstacle();
            SCOPED_TRACE(px - float(originX));
            // Stops the test before the set below is read through begin and rbegin, which must not
            // be done on an empty set.
            ASSERT_GE(street->nodes.size(), 4u);
            ASSERT_LE(street->nodes.size(), 5u);
            std::set<int> indexes;
            for (const auto& node : street->nodes) indexes.insert(node->groupIndex);
            EXPECT_EQ(*indexes.begin(), street->leftIndex);
            EXPECT_EQ(*indexes.rbegin(), street->rightIndex);
            // Holds only if no index between the two ends is missing, so the band has no gaps.
            EXPECT_EQ(int(indexes.size()), street->rightIndex - street->leftIndex + 1);
            // The screen spans 224 left and 256 right of the shuttle's cell corner.
            EXPECT_LE(float(originX + 160 * street->leftIndex - 64), px - 224);
            // Dropping a group can't uncover the screen: its inner edge becomes the band's new
            // edge, and that lies more than 290 away while the screen reaches at most 256.
            EXPECT_GE(float(originX + 160 * street->rightIndex + 96), px + 256);
        }
    }
}

TEST_F(TeleportStreetTest, HumLoopsWhileTheShuttleIsWithinTwoRows) {
    makeStreet(1, 1024, 0, {224, 1024 - 96});
    // Throws away the calls made while the round and row were set up, so the first check counts
    // only its own.
    recordedAudio().takeCalls();
    struct Check {
        float rowAboveShuttle;
        bool playing;
        int plays, stops;
    };
    // Two rows are 64, and the limit itself still plays. Steps that stay in range expect no second
    // play, and steps that stay out of range no second stop. The last entry leaves the hum on, so
    // the removal below has something to stop.
    const Check checks[] = {
        {96, false, 0, 0}, {64, true, 1, 0},   {0, true, 0, 0},
        {-64, true, 0, 0}, {-96, false, 0, 1}, {-128, false, 0, 0},
        {32, true, 1, 0},  {128, false, 0, 1}, {-64, true, 1, 0},
    };
    // Kept across the checks, because a stop comes in a later check than the play it belongs to.
    eng::AudioHandle handle = 0;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.rowAboveShuttle);
        store->pod->position.y = 1024 - c.rowAboveShuttle;
        step(6);  // one 0.1 s check
        int plays = 0, stops = 0;
        for (const auto& call : humCalls()) {
            if (call.op == RecordingAudio::Op::playEffect) {
                EXPECT_EQ(call.name, "teleportMove.m4a");
                EXPECT_TRUE(call.loop);
                handle = call.handle;
                ++plays;
            } else {
                EXPECT_EQ(call.handle, handle);
                ++stops;
            }
        }
        EXPECT_EQ(plays, c.plays);
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(street->soundPlaying, c.playing);
        EXPECT_EQ(recordedAudio().loopingEffects().contains(handle), c.playing);
        if (c.playing) {
            EXPECT_EQ(street->soundHandle, int(handle));
        }
    }
    // A row that leaves the scene stops its hum and every callback.
    street->removeFromParent(true);
    EXPECT_FALSE(street->soundPlaying);
    EXPECT_TRUE(recordedAudio().loopingEffects().empty());
    int timer = street->nodes.front()->telpoTimer;
    // Puts the shuttle in the row itself, where a check still running would start the hum again.
    store->pod->position.y = 1024;
    step(12);
    EXPECT_EQ(street->nodes.front()->telpoTimer, timer);
    EXPECT_TRUE(humCalls().size() == 1u);  // only the stop
}

// A round that ends stops the rows' screen-out checks; the hum that check plays stops with it
// rather than looping on over the fade.
TEST_F(TeleportStreetTest, TheHumStopsWithTheScreenOutCheck) {
    makeStreet(1, 1024, 0, {224, 1024});
    step(6);
    ASSERT_TRUE(street->soundPlaying);
    street->stopCheckScreenOut();
    EXPECT_FALSE(street->soundPlaying);
    EXPECT_TRUE(recordedAudio().loopingEffects().empty());
    recordedAudio().takeCalls();
    // Both a new play and a repeated stop would show up here; 12 frames are long enough for two
    // checks.
    store->pod->position = {0, 0};
    step(12);
    EXPECT_TRUE(humCalls().empty());
    EXPECT_FALSE(street->nodes.front()->detached);
}

// Every 0.1 s the groups sleep (stopped, out of the drawing tree) and wake as kSleepWakeCases
// tells.
TEST_F(TeleportStreetTest, GroupsSleepFarBelowTheShuttleAndWakeWhenItComesNear) {
    for (const SleepWakeCase& c : kSleepWakeCases) {
        SCOPED_TRACE(testing::Message() << (c.asleep ? "asleep" : "awake") << " " << c.rowBelow);
        makeStreet(1, 1024, 0, {224, 1024});
        if (c.asleep) {
            store->pod->position.y = 1024 + 320;
            // Puts the groups to sleep at once, without waiting for the scheduled check. The
            // shuttle is then moved to the tested distance and the scheduled check decides whether
            // they wake.
            street->checkScreenOut(0);
        }
        store->pod->position.y = 1024 + c.rowBelow;
        step(6);
        std::vector<int> timers;
        for (const auto& node : street->nodes) {
            EXPECT_EQ(node->detached, c.asleepAfter);
            // A sleeping group has no parent but stays in the row's list, which is how the row can
            // find it again to wake it.
            EXPECT_EQ(node->parent() == street.get(), !c.asleepAfter);
            EXPECT_EQ(node->isScheduled(&TeleportNode::telpo), !c.asleepAfter);
            timers.push_back(node->telpoTimer);
        }
        // One more frame shows whether the cycle is really running. The comparison is for a
        // changed timer, not a larger one, since a step that finds 60 leaves 1.
        step();
        for (size_t i = 0; i < timers.size(); ++i)
            EXPECT_EQ(street->nodes[i]->telpoTimer != timers[i], !c.asleepAfter);
        street->removeFromParent(true);
    }
}

TEST_F(TeleportStreetTest, StoppedGroupsHoldTheirCycle) {
    makeStreet(1, 1024, 0, {224, 1024});
    TeleportNode* node = group(0);
    node->telpoTimer = 10;
    node->stopTelpo();
    // These 20 frames include several screen-out checks with the shuttle in the row. They must not
    // restart a group that was stopped by hand.
    step(20);
    EXPECT_EQ(node->telpoTimer, 10);
    node->startTelpo();
    step(5);
    // Starting again continues from the held count, 10 + 5, rather than from a new cycle.
    EXPECT_EQ(node->telpoTimer, 15);
}

// A field whose mix is half teleport streets, climbed cell by cell with sideways runs and steps
// back for thousands of frames, with the play scene's collision check every 0.05 s.
TEST_F(TeleportStreetTest, FieldWithTeleportStreetsRunsForThousandsOfFrames) {
    startRound(30, 2, 2176, 2048, 6);
    buildField();
    field->balanceList = {"50", "0", "0", "0", "0", "0", "50", "0"};
    std::map<int, int> hits;
    // The callback holds a reference to the local map, so the field has to be removed before this
    // function ends, as it is at the bottom.
    field->schedule(
        "collisions", [&](float) { ++hits[field->checkBoomStreet()]; }, 0.05f);
    // One pass of twelve moves asks for 4 cells right and 3 up in total, so 400 moves ask for
    // about a hundred rows of climbing with steps back in between.
    const std::pair<int, int> pattern[] = {{0, 1},  {1, 0}, {1, 0},  {1, 1},  {0, -1}, {1, 0},
                                           {-1, 1}, {0, 1}, {-1, 0}, {0, -1}, {1, 1},  {1, 0}};
    // A row is met again on many moves, and the set counts it once.
    std::set<int> teleportRows;
    for (int move = 0; move < 400; ++move) {
        auto [cx, cy] = pattern[move % 12];
        moveShuttle(cx, cy);
        eng::Vec2 p = store->pod->position;
        int humming = 0;
        for (StreetParent* s : field->streetsByRow()) {
            auto* teleport = dynamic_cast<TeleportStreet*>(s);
            if (!teleport) continue;
            teleportRows.insert(teleport->streetY);
            EXPECT_EQ(teleport->parent(), field->streetLayer);
            EXPECT_EQ(teleport->zOrder(), 96);
            EXPECT_LE(teleport->nodes.size(), 5u);
            EXPECT_GE(teleport->nodes.size(), 4u);
            EXPECT_LE(float(teleport->originX + 160 * teleport->leftIndex - 64), p.x - 224);
            EXPECT_GE(float(teleport->originX + 160 * teleport->rightIndex + 96), p.x + 256);
            humming += teleport->soundPlaying;
            // Rows less than 200 below the shuttle must be awake. Farther down a row may be
            // either, depending on whether it had already fallen asleep, so nothing is claimed
            // there.
            if (float(teleport->streetY) > p.y - 200) {
                for (const auto& node : teleport->nodes) EXPECT_FALSE(node->detached);
            }
        }
        // Rows are 32 apart and hum up to 64 away, which leaves two above, two below and the
        // shuttle's own.
        EXPECT_LE(humming, 5);
        // Comparing with all looping effects also catches a hum left behind by a row that is no
        // longer in the field.
        EXPECT_EQ(recordedAudio().loopingEffects().size(), size_t(humming));
    }
    EXPECT_TRUE(noMoreStreets);
    EXPECT_GT(teleportRows.size(), 20u);
    // 0 means no hit and 6 a teleport block. The other accepted values belong to the rest of the
    // field's mix, and anything else fails with its number shown.
    for (const auto& [hit, count] : hits)
        EXPECT_TRUE(hit == 0 || hit == 1 || hit == 6 || (hit >= 101 && hit <= 110)) << hit;
    EXPECT_GT(hits[6], 0);
    EXPECT_GT(hits[0], 1000);

    // Back down into the last teleport rows, then the field goes with the round: no hum is left.
    for (int i = 0; i < 8; ++i) moveShuttle(0, -1);
    field->removeFromParent(true);
    // Drops the test's own pointer once the field has left the scene, so nothing later reaches the
    // removed field through it.
    field = nullptr;
    EXPECT_TRUE(recordedAudio().loopingEffects().empty());
}

}  // namespace
}  // namespace field_test
