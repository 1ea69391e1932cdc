#pragma once

namespace hostcommon {

// Turns the time between display frames into whole logic steps of a fixed length, so the game
// runs at the same speed whatever the display's refresh rate. Time left over carries into the
// next frame. After a stall at most `maxSteps` run and the rest of the stall is dropped, so a
// slow frame cannot make the next one slower still.
class FixedStepClock {
  public:
    explicit FixedStepClock(double step = 1.0 / 60.0, int maxSteps = 5)
        : step_(step), maxSteps_(maxSteps) {}

    // The logic steps to run for `elapsedSeconds` of real time.
    int advance(double elapsedSeconds);
    double step() const { return step_; }

  private:
    double step_;
    int maxSteps_;
    double carried_ = 0;
};

}  // namespace hostcommon
