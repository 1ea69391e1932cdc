// The play scene's swipe judge, blocking check, one-cell movement, move queue and crash-brick
// bounce, driven through the touch dispatcher.
#include <cmath>
#include <vector>

#include "engine/touch.h"
#include "field/CrashBrickStreet.h"
#include "field/DoorStreet.h"
#include "field/TrapStreet.h"
#include "main_game_fixture.h"
#include "screens/BackAsteroid.h"
#include "ship/ShuttleParent.h"

namespace {

using play_test::FixedStreet;
using play_test::MainGameTest;
using Op = eng::RecordingAudio::Op;

// Single direction bits, joined with | for diagonals. The angle table, the queued move and flags()
// below all use the same values, so their results can be compared directly.
constexpr int kUp = MainGame::kQueuedUp;
constexpr int kLeft = MainGame::kQueuedLeft;
constexpr int kRight = MainGame::kQueuedRight;
constexpr int kDown = MainGame::kQueuedDown;

constexpr double kPi = 3.14159265358979323846;

// Adds direction bits, swipes and door building to the main game fixture. Unless a test says
// otherwise, the shuttle starts with its corner at (224, 128), and one move shifts it by one
// 32-unit cell on each axis it uses.
class SwipeTest : public MainGameTest {
  protected:
    // Round 1 with nothing that hits and a still drill.
    void startQuietRound(int ship = 0) {
        pod().createShuttle(ship);
        startRound(1, 1);
        stopHazards();
        recordedAudio().takeCalls();
    }

    // The direction bits of the field's flags.
    int flags() const {
        const BackIMGs& f = *game->field;
        return (f.moveUp ? kUp : 0) | (f.moveLeft ? kLeft : 0) | (f.moveRight ? kRight : 0) |
               (f.moveDown ? kDown : 0);
    }

    // A swipe in direction `bits` from the middle of the screen.
    void swipeTo(int bits) {
        float dx = (bits & kRight ? 60.f : 0.f) - (bits & kLeft ? 60.f : 0.f);
        float dy = (bits & kUp ? 60.f : 0.f) - (bits & kDown ? 60.f : 0.f);
        swipe(240, 160, 240 + dx, 160 + dy);
    }

    // Taking the calls empties the recording, so each call of this method counts only the sounds
    // since the last one, and sounds of other names in between are lost.
    int movesSounded() {
        int count = 0;
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == Op::playEffect && call.name == "shuttleMove.m4a") ++count;
        return count;
    }

    // A door street at field row `y` walled exactly at the cells whose corners have the x given.
    DoorStreet* addDoor(int y, std::vector<float> walledX) {
        auto door = eng::make<DoorStreet>();
        door->createStreet(kStreetDoor, y);
        door->removeAllChildren();
        door->bricks.clear();
        for (float x : walledX) door->createBrick(int((x - float(door->originX)) / 32));
        return addStreet(door, game->field->streetLayer);
    }
};

// Angles run clockwise from straight up, and each sector includes its lower bound: 24.9 is up, 25
// is up and right. Straight directions take 50 degrees and diagonals 40. Down is split across the
// ends of the range, from 155 to 180 and from -180 to -155.
TEST_F(SwipeTest, TheAngleTableGivesTheMoveAndTheLooksTurn) {
    struct Case {
        double degrees;
        int bits;
    };
    const Case cases[] = {
        {-180, kDown},
        {-155.1, kDown},
        {-155, kDown | kLeft},
        {-115.1, kDown | kLeft},
        {-115, kLeft},
        {-65.1, kLeft},
        {-65, kUp | kLeft},
        {-25.1, kUp | kLeft},
        {-25, kUp},
        {0, kUp},
        {24.9, kUp},
        {25, kUp | kRight},
        {64.9, kUp | kRight},
        {65, kRight},
        {114.9, kRight},
        {115, kDown | kRight},
        {154.9, kDown | kRight},
        {155, kDown},
        {180, kDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainGame::directionForAngle(c.degrees), c.bits) << c.degrees << " degrees";

    startQuietRound();
    struct Turn {
        int bits;
        float degrees;
    };
    // Only moves with an up or down part turn the sprite. Pure left and right keep it at 0, and
    // the diagonals lean 30 degrees away from the vertical, so down and right is 180 - 30 = 150.
    const Turn turns[] = {
        {kUp, 0},   {kUp | kRight, 30},    {kUp | kLeft, -30},    {kDown, 180},
        {kLeft, 0}, {kDown | kRight, 150}, {kDown | kLeft, -150}, {kRight, 0},
    };
    for (const Turn& t : turns) {
        game->setDirectionFlags(t.bits);
        game->changeRotateShuttle();
        EXPECT_EQ(game->shuttleSprite->rotation(), t.degrees) << "bits " << t.bits;
    }
}

TEST_F(SwipeTest, ASwipeNeedsThirtyUnitsAndMovesByItsAngle) {
    // Builds an end point from a length and an angle measured clockwise from up, which is why sine
    // goes with x and cosine with y. At 90 degrees and length 40 the point would be (240, 150).
    auto at = [](double length, double degrees) {
        double r = degrees * kPi / 180;
        return eng::Vec2(float(200 + length * std::sin(r)), float(150 + length * std::cos(r)));
    };
    struct Case {
        eng::Vec2 to;
        int bits;  // 0: no move
    };
    // Exactly 30 units is enough and 29 is not, on either axis. The pair at 24.9 and 25.1 degrees
    // falls on the two sides of a sector border, with room for float rounding.
    const Case cases[] = {
        {{200, 179}, 0},      {{200, 180}, kUp},
        {{171, 150}, 0},      {{170, 150}, kLeft},
        {at(40, 24.9), kUp},  {at(40, 25.1), kUp | kRight},
        {at(40, 180), kDown}, {at(40, -135), kDown | kLeft},
    };
    startQuietRound();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << ", " << c.to.y);
        swipe(200, 150, c.to.x, c.to.y);
        EXPECT_EQ(pod().moving, c.bits != 0);
        EXPECT_EQ(flags(), c.bits);
        // The start is recorded for swipes that turn out too short as well.
        EXPECT_EQ(game->swipeStart, eng::Vec2(200, 150));
        // Lets the move finish before the next case; a swipe made while the shuttle is moving
        // would be queued and would not set the flags.
        runMoves();
    }
}

// A touch that begins at x = 0 or y = 0 is ignored, however long its swipe: both of these cover
// 100 units. One unit in from each edge is already enough.
TEST_F(SwipeTest, TouchesFromTheLeftOrBottomEdgeNeverMove) {
    startQuietRound();
    swipe(0, 100, 0, 200);
    swipe(100, 0, 100, 100);
    EXPECT_FALSE(pod().moving);
    swipe(1, 1, 1, 100);
    EXPECT_TRUE(pod().moving);
}

// The distance is measured from where the finger went down, so 20 units do nothing and 35 start
// the move. After that the touch is used up: its later points neither start nor queue a move, and
// the shuttle ends just one cell up.
TEST_F(SwipeTest, OneTouchGivesOneMoveOnceItIsLongEnough) {
    startQuietRound();
    touchDown(1, 240, 100);
    touchMove(1, 240, 120);  // still short
    EXPECT_FALSE(pod().moving);
    touchMove(1, 240, 135);
    EXPECT_TRUE(pod().moving);
    touchMove(1, 300, 200);  // the same finger, further on: nothing more
    touchUp(1, 360, 200);
    EXPECT_EQ(pod().queuedMove, 0);
    runMoves();
    EXPECT_EQ(podAt(), eng::Vec2(224, 160));
}

// The touches are handed to the game directly because the test needs one it has never seen begin,
// in a chosen order. With the unknown touch first, judging ends before the known one is reached;
// with the known one first, its swipe counts.
TEST_F(SwipeTest, AnEventStopsAtATouchThatNeverBegan) {
    startQuietRound();
    auto known = eng::make<eng::Touch>(1);
    auto unknown = eng::make<eng::Touch>(2);
    known->begin(director().designToView({240, 100}));
    unknown->begin(director().designToView({240, 100}));
    game->touchesBegan({known.get()});
    known->moveTo(director().designToView({240, 160}));
    unknown->moveTo(director().designToView({240, 160}));

    game->moveJudge({unknown.get(), known.get()});
    EXPECT_FALSE(pod().moving);
    game->moveJudge({known.get(), unknown.get()});
    EXPECT_TRUE(pod().moving);
}

TEST_F(SwipeTest, AMoveTakesItsFramesAndScrollsTheFieldOneCell) {
    struct Case {
        int ship;
        int bits;
        int frames;
        eng::Vec2 end;
        float rotation;  // during the move
    };
    // The frame count is 32 divided by the ship's step, rounded up. Steps of 3.5 reach 31.5 after
    // nine frames and leave 0.5 for the tenth; steps of 4.5 reach 31.5 after seven and leave 0.5
    // for the eighth. A diagonal takes no longer than a straight move.
    const Case cases[] = {
        {0, kUp, 10, {224, 160}, 0},             // 3.2 a frame
        {1, kUp | kRight, 10, {256, 160}, 30},   // 3.5, the last frame shortened
        {3, kDown | kLeft, 8, {192, 96}, -150},  // 4.0
        {6, kLeft, 8, {192, 128}, 0},            // 4.5, the last frame shortened
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ship " << c.ship << " bits " << c.bits);
        startQuietRound(c.ship);
        BackIMGs& f = *game->field;
        const eng::Vec2 background = store->background->position();
        swipeTo(c.bits);
        // One frame is run on its own so that the rotation can be read during the move; the count
        // below adds it back.
        step();
        EXPECT_EQ(game->shuttleSprite->rotation(), c.rotation);
        EXPECT_EQ(runMoves() + 1, c.frames);
        EXPECT_EQ(movesSounded(), 1);
        const eng::Vec2 moved = c.end - eng::Vec2(224, 128);
        EXPECT_EQ(podAt(), c.end);
        // The field scrolls against the shuttle. The street layer follows on both axes, the upper
        // layer only vertically, and the background is compared with its position before the move
        // because it need not start at zero.
        EXPECT_EQ(f.streetLayer->position(), eng::Vec2(-moved.x, -moved.y));
        EXPECT_EQ(f.upperLayer->position(), eng::Vec2(0, -moved.y));
        EXPECT_NEAR(f.reverseLineLayer->position().y, -moved.y, 1e-3);
        EXPECT_NEAR(store->background->position().x, background.x - moved.x, 1e-3);
        EXPECT_NEAR(store->background->position().y, background.y - moved.y, 1e-3);
        EXPECT_EQ(game->shuttleSprite->rotation(), 0);
        EXPECT_FALSE(game->isScheduled(&MainGame::moveBackground));
    }
}

// Far up the field a float position cannot hold every frame's step exactly; a move must still
// end on a cell corner, or the rows' keys are never met again (the station row included).
TEST_F(SwipeTest, FarUpTheFieldEveryMoveStillEndsOnACellCorner) {
    // At this height, 5120000, neighbouring floats are 0.5 apart, so adding 3.2 to a position
    // really adds 3. Ten such frames would cover 30 units instead of 32, which is why a move has
    // to finish on its target and not on the sum of its steps.
    constexpr int kHigh = 32 * 160000;  // about round 1500 of stage play
    for (int ship : {0, 1, 6}) {
        SCOPED_TRACE(testing::Message() << "ship " << ship);
        pod().createShuttle(ship);
        startRound(1, 1500, kHigh + kStartY, kHigh);
        stopHazards();
        const float startY = podAt().y;
        for (int move = 0; move < 12; ++move) {
            swipeTo(move % 3 == 2 ? kUp | kRight : kUp);
            runMoves();
            // Shut doors may refuse a move; wherever it ends, it is a corner.
            ASSERT_EQ(std::fmod(podAt().x, 32.f), 0.f) << "move " << move;
            ASSERT_EQ(std::fmod(podAt().y, 32.f), 0.f) << "move " << move;
        }
        // All twelve swipes have an upward part, but doors may stop some of them, so only half the
        // climb is demanded.
        EXPECT_GE(podAt().y, startY + 6 * 32);
    }
}

TEST_F(SwipeTest, ASwipeDuringAMoveIsQueuedAndOnlyTheLatestIsKept) {
    startQuietRound();
    swipeTo(kUp);
    step(2);
    swipeTo(kRight);
    EXPECT_EQ(pod().queuedMove, kRight);
    swipeTo(kLeft);
    EXPECT_EQ(pod().queuedMove, kLeft);
    // With the two frames above this makes the ten that ship 0 needs for a cell. The queued move
    // is taken over in the frame that ends the first one, yet it still runs its own full ten
    // frames.
    step(8);  // the first move ends and takes the queued one on
    EXPECT_EQ(podAt(), eng::Vec2(224, 160));
    EXPECT_TRUE(pod().moving);
    EXPECT_EQ(flags(), kLeft);
    EXPECT_EQ(pod().queuedMove, 0);
    EXPECT_EQ(runMoves(), 10);
    EXPECT_EQ(podAt(), eng::Vec2(192, 160));
}

// Two independent sign changes act on a move: the reverse, and the reverse line on the shuttle's
// own row. One alone sends an upward swipe to 128 - 32 = 96; both together give 160 again.
// Afterwards the row's factor is back to 1, while the reverse stays in force.
TEST_F(SwipeTest, ReverseAndReverseLinesTurnTheMoveAroundAndCancelOut) {
    struct Case {
        bool reverse, reverseLine;
        float endY;  // after an upward swipe
    };
    const Case cases[] = {
        {false, false, 160}, {true, false, 96}, {false, true, 96}, {true, true, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reverse " << c.reverse << " line " << c.reverseLine);
        startQuietRound();
        // A true value makes the next move start by setting the directions back to normal;
        // clearing it lets the reverse last through the swipe.
        if (c.reverse) game->unreverseRequested = false;
        auto own = eng::make<StreetParent>();
        own->createStreet(kStreetResting, kStartY);
        own->reverseLine = c.reverseLine;
        game->field->streets[play_test::rowKey(kStartY)] = own;
        swipeUp();
        runMoves();
        EXPECT_EQ(podAt(), eng::Vec2(224, c.endY));
        EXPECT_EQ(game->reverseFactor, c.reverse ? -1 : 1);
        EXPECT_EQ(game->rowFactor, 1);
    }
}

TEST_F(SwipeTest, AReverseTakenWhileTheEndOfTheLastOneWaitsStillReverses) {
    startQuietRound();
    auto row = eng::make<FixedStreet>();
    row->createStreet(0, kStartY);
    game->field->streets[play_test::rowKey(kStartY)] = row;
    // The street reports code 104 for a single check and then 0 again, so the later checks let the
    // reverse run out instead of taking it anew.
    auto takeReverse = [&] {
        row->code = 104;
        game->checkBoom(0.05f);
        row->code = 0;
    };
    // Taken before the first move, whose start would otherwise set the directions back at once.
    takeReverse();
    swipeUp();
    runMoves();
    EXPECT_EQ(podAt(), eng::Vec2(224, 96));

    // It runs out while the shuttle stands still; its end waits for the next move.
    for (int i = 0; i < 100; ++i) game->checkBoom(0.05f);
    // Makes sure the old end is still waiting. Without that, the second half would not test
    // whether a new reverse cancels it.
    ASSERT_TRUE(game->unreverseRequested);
    takeReverse();
    swipeUp();
    runMoves();
    EXPECT_EQ(podAt(), eng::Vec2(224, 64));
    EXPECT_EQ(game->reverseFactor, -1);
}

// A move is checked in the direction it will really take, after any reverse, and each axis can be
// refused on its own. Going up and right, a wall straight above or on the diagonal cell removes
// the upward part and leaves (256, 128); a wall to the right in the shuttle's own row removes the
// sideways part and leaves (224, 160). A shut trap blocks its whole row, a closing one does not.
TEST_F(SwipeTest, ShutDoorsAndTrapsRefuseMovesTheWayTheShuttleReallyGoes) {
    enum Blocker { kDoor, kShutTrap, kClosingTrap };
    struct Case {
        const char* what;
        Blocker blocker;
        int row;                   // the blocking street's row
        std::vector<float> walls;  // walled cells of a door
        bool reverse;
        int bits;
        eng::Vec2 end;
    };
    const Case cases[] = {
        {"door above", kDoor, 160, {224}, false, kUp, {224, 128}},
        {"door above, open beside", kDoor, 160, {224}, false, kUp | kRight, {256, 128}},
        {"door above on the diagonal", kDoor, 160, {256}, false, kUp | kRight, {256, 128}},
        {"door above elsewhere", kDoor, 160, {256}, false, kUp, {224, 160}},
        {"own door to the right", kDoor, 128, {256}, false, kRight, {224, 128}},
        {"own door, going left", kDoor, 128, {256}, false, kLeft, {192, 128}},
        {"own door under a diagonal", kDoor, 128, {256}, false, kUp | kRight, {224, 160}},
        {"door below", kDoor, 96, {224}, false, kDown, {224, 128}},
        {"door below, going up", kDoor, 96, {224}, false, kUp, {224, 160}},
        {"door below, reversed up", kDoor, 96, {224}, true, kUp, {224, 128}},
        {"door above, reversed down", kDoor, 160, {224}, true, kDown, {224, 128}},
        {"own door, reversed left", kDoor, 128, {256}, true, kLeft, {224, 128}},
        {"shut trap above", kShutTrap, 160, {}, false, kUp, {224, 128}},
        {"shut trap above, diagonal", kShutTrap, 160, {}, false, kUp | kLeft, {192, 128}},
        {"closing trap above", kClosingTrap, 160, {}, false, kUp, {224, 160}},
        {"shut trap below, reversed up", kShutTrap, 96, {}, true, kUp, {224, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startQuietRound();
        if (c.reverse) game->unreverseRequested = false;
        if (c.blocker == kDoor) {
            addDoor(c.row, c.walls);
        } else {
            auto trap = eng::make<TrapStreet>();
            trap->createStreet(kStreetTrap, c.row);
            // The trap's own activity is stopped before its state is set by hand, so that the
            // swipe meets the state the case asks for.
            trap->stopActivityStreet();
            trap->trapState =
                c.blocker == kShutTrap ? TrapStreet::kTrapShut : TrapStreet::kTrapClosing;
            addStreet(trap, game->field->upperLayer);
        }
        recordedAudio().takeCalls();
        swipeTo(c.bits);
        runMoves();
        EXPECT_EQ(podAt(), c.end);
        // A move refused on every axis is silent. One that keeps a single axis still sounds once.
        EXPECT_EQ(movesSounded(), c.end == eng::Vec2(224, 128) ? 0 : 1);
    }
}

TEST_F(SwipeTest, CrashBricksThrowTheShuttleBackUntilTheyBreak) {
    struct Case {
        int ship;
        int bumps;  // before the bricks give way
        int bits;
    };
    // Stronger ships need fewer bumps. The last case adds a sideways part to show that a bounce
    // undoes both axes.
    const Case cases[] = {{0, 5, kUp}, {2, 3, kUp}, {6, 2, kUp}, {6, 2, kUp | kRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ship " << c.ship << " bits " << c.bits);
        startQuietRound(c.ship);
        auto newBrick = eng::make<CrashBrickStreet>();
        newBrick->createStreet(kStreetCrashBrick, 160);
        CrashBrickStreet* brick = addStreet(newBrick, game->field->upperLayer);
        BackIMGs& f = *game->field;
        int life = CrashBrickStreet::kFullLife;
        for (int bump = 1; bump <= c.bumps; ++bump) {
            SCOPED_TRACE(testing::Message() << "bump " << bump);
            recordedAudio().takeCalls();
            swipeTo(c.bits);
            step();
            // The first frame has started the move, so this swipe goes into the queue; the bounce
            // in the next frame must clear it, or the shuttle would slide left from the brick.
            swipeTo(kLeft);  // queued, and dropped by the bounce
            step();
            EXPECT_FALSE(pod().moving);
            EXPECT_EQ(pod().queuedMove, 0);
            EXPECT_EQ(flags(), 0);
            EXPECT_EQ(podAt(), eng::Vec2(224, 128));
            EXPECT_NEAR(f.streetLayer->position().x, 0, 1e-3);
            EXPECT_NEAR(f.streetLayer->position().y, 0, 1e-3);
            EXPECT_NEAR(f.upperLayer->position().y, 0, 1e-3);
            // Each bump takes the ship's brick power from the life exactly once, and the expected
            // value is carried from bump to bump.
            life -= pod().brickPower;
            EXPECT_EQ(brick->getBrickLife(), life);
            bool crashed = false;
            for (const auto& call : recordedAudio().takeCalls())
                crashed = crashed || (call.op == Op::playEffect && call.name == "iceCrash.m4a");
            EXPECT_TRUE(crashed);
            // Further frames must not move the shuttle, which shows that neither the broken-off
            // move nor the dropped one is still running.
            step(5);
            EXPECT_EQ(podAt(), eng::Vec2(224, 128));
        }
        swipeTo(c.bits);
        runMoves();
        EXPECT_EQ(podAt().y, 160);
        // Passing through a brick that has given way costs it no more life.
        EXPECT_EQ(brick->getBrickLife(), life);
    }
}

}  // namespace
