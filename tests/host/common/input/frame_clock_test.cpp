/*
 * Checks how a fixed-step clock turns elapsed seconds into whole logic steps, at several display
 * rates and after stalls.
 */
#include "frame_clock.h"

#include <gtest/gtest.h>

namespace hostcommon {
namespace {

// One second of display frames at each rate gives exactly 60 logic steps.
TEST(FixedStepClock, SixtyStepsASecondAtAnyRefreshRate) {
    for (double rate : {30.0, 59.94, 60.0, 75.0, 120.0, 144.0, 240.0}) {
        FixedStepClock clock;
        int steps = 0;
        // Ten seconds of frames, rounded to a whole count: 59.94 Hz gives 599, hence the tolerance
        // of one step.
        int frames = int(rate * 10 + 0.5);
        for (int i = 0; i < frames; ++i) steps += clock.advance(1.0 / rate);
        EXPECT_NEAR(steps, 600, 1) << rate << " Hz";
    }
}

TEST(FixedStepClock, AtTheStepRateEveryFrameStepsOnce) {
    FixedStepClock clock;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(clock.advance(1.0 / 60.0), 1) << "frame " << i;
}

TEST(FixedStepClock, AStallRunsAFewStepsAndIsThenForgotten) {
    FixedStepClock clock(1.0 / 60.0, 5);
    // Two seconds are worth 120 steps, but the limit of 5 given above cuts them; a kept backlog
    // would make the next call return 5 again.
    EXPECT_EQ(clock.advance(2.0), 5);
    EXPECT_EQ(clock.advance(1.0 / 60.0), 1) << "the rest of the stall is dropped";
    EXPECT_EQ(clock.advance(0), 0);
    EXPECT_EQ(clock.advance(-1.0), 0) << "a clock going back runs nothing";
}

}  // namespace
}  // namespace hostcommon
