#include "frame_clock.h"

namespace hostcommon {

int FixedStepClock::advance(double elapsedSeconds) {
    if (elapsedSeconds > 0) carried_ += elapsedSeconds;
    // A hair of tolerance so a display at exactly the step rate never misses a step through
    // rounding of its frame times.
    constexpr double kTolerance = 1e-4;
    int steps = 0;
    while (carried_ + kTolerance * step_ >= step_ && steps < maxSteps_) {
        carried_ -= step_;
        ++steps;
    }
    if (steps == maxSteps_ && carried_ >= step_) carried_ = 0;
    return steps;
}

}  // namespace hostcommon
