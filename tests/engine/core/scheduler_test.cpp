/*
 * Checks on which frames node callbacks run, how intervals, delays, repeats and pauses are
 * counted, and what happens when a callback unschedules itself or removes nodes in the middle of a
 * tick. Counter nodes count their calls while step() advances frames of a sixtieth of a second.
 * Callbacks advance only while their node is in the running scene, so the tests add the node first
 * unless the waiting itself is being tested.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace eng::test {
namespace {

class Counter : public Node {
  public:
    int ticks = 0;
    int updates = 0;
    float lastDt = 0;
    void tick(float dt) {
        ++ticks;
        lastDt = dt;
    }
    void update(float) override { ++updates; }
    // Takes itself off the scheduler while it is being called, using the same member pointer it
    // was scheduled with.
    void tickOnceThenStop(float) {
        ++ticks;
        unschedule(&Counter::tickOnceThenStop);
    }
};

using SchedulerTest = EngineTest;

struct IntervalCase {
    float interval;
    int frames;
    int expectedCalls;
};

TEST_F(SchedulerTest, IntervalCallbacksDoNotDriftAt60Fps) {
    // The expected count is the elapsed time divided by the interval, rounded down: 300 frames are
    // 5 s, and 5 / 0.07 = 71.4 gives 71. Restarting from zero after each call would fire every 5
    // frames, only 60 times. Interval 0 means each frame. The short cases sit right on a boundary:
    // 3 frames are exactly 0.05 s and must fire despite float rounding.
    const IntervalCase cases[] = {
        {0.05f, 300, 100}, {0.1f, 300, 50}, {0.07f, 300, 71}, {0.5f, 300, 10},
        {0.0f, 300, 300},  {0.05f, 2, 0},   {0.05f, 3, 1},    {0.07f, 21, 5},
    };
    for (const auto& c : cases) {
        auto node = make<Counter>();
        scene()->addChild(node);
        node->schedule(&Counter::tick, c.interval);
        step(c.frames);
        EXPECT_EQ(node->ticks, c.expectedCalls)
            << "interval " << c.interval << " over " << c.frames << " frames";
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, SevenHundredthsFireEveryFourOrFiveFrames) {
    auto node = make<Counter>();
    scene()->addChild(node);
    node->schedule(&Counter::tick, 0.07f);
    std::vector<int> firingFrames;
    for (int frame = 1; frame <= 42; ++frame) {
        int before = node->ticks;
        step();
        if (node->ticks != before) firingFrames.push_back(frame);
    }
    // 0.07 s = 4.2 frames: fires at 4.2, 8.4, 12.6, 16.8, 21, 25.2 ... rounded up to frames.
    std::vector<int> expected = {5, 9, 13, 17, 21, 26, 30, 34, 38, 42};
    EXPECT_EQ(firingFrames, expected);
}

TEST_F(SchedulerTest, CallbacksPauseOutsideTheRunningSceneAndResumeWhereTheyWere) {
    auto node = make<Counter>();
    // Scheduling before the node is in a scene is allowed; the callback waits.
    node->schedule(&Counter::tick, 0.05f);
    node->scheduleUpdate();
    step(6);
    EXPECT_EQ(node->ticks, 0) << "a node not in the scene does not tick";

    scene()->addChild(node);
    step(2);  // two thirds of an interval
    // Without cleanup the callbacks stay registered and keep their elapsed time.
    node->removeFromParent(false);
    step(30);
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(node->updates, 2);

    scene()->addChild(node);
    // The two frames before the pause and this one make 3 frames, a full 0.05 s.
    step(1);
    EXPECT_EQ(node->ticks, 1) << "elapsed time is kept across the pause";
    EXPECT_EQ(node->updates, 3);
}

TEST_F(SchedulerTest, RemovalWithCleanupStopsCallbacksForGood) {
    auto node = make<Counter>();
    scene()->addChild(node);
    node->schedule(&Counter::tick, 0.0f);
    node->removeFromParent(true);
    // Adding the node again does not bring back what the cleanup dropped.
    scene()->addChild(node);
    step(5);
    EXPECT_EQ(node->ticks, 0);
    EXPECT_FALSE(node->isScheduled(&Counter::tick));
}

TEST_F(SchedulerTest, UnschedulingEverythingOutsideATickStopsEveryCallback) {
    class TwoTimers : public Counter {
      public:
        void other(float) { ++ticks; }
    };
    auto node = make<TwoTimers>();
    scene()->addChild(node);
    node->schedule(&Counter::tick, 0.1f);
    node->schedule(&TwoTimers::other);
    node->scheduleUpdate();
    // Covers the interval callbacks and the per-frame update alike.
    node->unscheduleAllCallbacks();
    step(10);
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(node->updates, 0);

    // A node that dies with several callbacks outside a tick takes them all with it.
    auto doomed = make<TwoTimers>();
    doomed->schedule(&Counter::tick, 0.1f);
    doomed->schedule(&TwoTimers::other);
    doomed = nullptr;
    // There is no count left to read; the frames only have to run without calling into the
    // destroyed node.
    step(10);
}

TEST_F(SchedulerTest, UnschedulingTheUpdateKeepsTheIntervalCallbacks) {
    auto node = make<Counter>();
    scene()->addChild(node);
    node->schedule(&Counter::tick, 0.05f);
    node->scheduleUpdate();
    step(3);
    node->unscheduleUpdate();
    step(6);
    EXPECT_EQ(node->updates, 3);
    // The interval went on counting across the change: 3 + 6 = 9 frames are three times 0.05 s.
    EXPECT_EQ(node->ticks, 3);
    EXPECT_TRUE(node->isScheduled(&Counter::tick));

    // Hosts unschedule in their destructors whether or not they ever scheduled an update.
    auto idle = make<Counter>();
    scene()->addChild(idle);
    idle->unscheduleUpdate();
    step(3);
    EXPECT_EQ(idle->updates, 0);
    EXPECT_EQ(node->ticks, 4);
}

TEST_F(SchedulerTest, UnscheduleInsideTheCallback) {
    auto node = make<Counter>();
    scene()->addChild(node);
    node->schedule(&Counter::tickOnceThenStop, 0.1f);
    // One second would hold ten intervals if the callback had stayed.
    step(60);
    EXPECT_EQ(node->ticks, 1);
}

TEST_F(SchedulerTest, NodeRemovingItselfAndOthersInsideCallbacks) {
    auto a = make<Counter>();
    auto b = make<Counter>();
    scene()->addChild(a);
    scene()->addChild(b);
    // Valid only until the callback below removes b; it is not used after that.
    Node* bRaw = b.get();
    b = nullptr;  // only the scene holds b now
    int aCalls = 0;
    a->schedule("removeAll", [&](float) {
        ++aCalls;
        scene()->removeChild(bRaw);  // destroys b before its callback would run
        a->removeFromParent();
    });
    // Scheduled after a's callback, so a's runs first and b dies while its own is still due in
    // that tick.
    static_cast<Counter*>(bRaw)->schedule(&Counter::tick, 0.0f);
    step(3);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(scene()->childCount(), 0u);
}

TEST_F(SchedulerTest, CallbacksScheduledDuringATickStartNextFrame) {
    auto node = make<Counter>();
    scene()->addChild(node);
    node->scheduleOnce(&Counter::tickOnceThenStop, 0);
    int later = 0;
    node->schedule("starter", [&](float) {
        // The callback goes on after unscheduling itself and still uses its capture on the next
        // line, so it must not be destroyed while it runs.
        node->unschedule("starter");
        node->schedule("later", [&](float) { ++later; });
    });
    step(1);
    EXPECT_EQ(later, 0);
    step(1);
    EXPECT_EQ(later, 1);
}

TEST_F(SchedulerTest, DelayAndRepeatCount) {
    auto node = make<Counter>();
    scene()->addChild(node);
    node->schedule(&Counter::tick, 0.1f, 2, 0.5f);  // at 0.5 s, then twice more every 0.1 s
    // The delay takes the place of the first interval: 0.5 s are 30 frames, so 29 are one too few.
    // The two repeats follow 6 frames apart, and the rest of the 60 frames add nothing.
    step(29);
    EXPECT_EQ(node->ticks, 0);
    step(1);
    EXPECT_EQ(node->ticks, 1);
    step(60);
    EXPECT_EQ(node->ticks, 3);
}

TEST_F(SchedulerTest, DirectorPauseStopsEverythingAndResumeGoesOn) {
    auto node = make<Counter>();
    scene()->addChild(node);
    node->schedule(&Counter::tick, 0.05f);
    step(2);
    director().pause();
    // Frames stepped during the pause add no time, so the third counted frame is the one after
    // resume().
    step(60);
    EXPECT_EQ(node->ticks, 0);
    director().resume();
    step(1);
    EXPECT_EQ(node->ticks, 1);
}

}  // namespace
}  // namespace eng::test
