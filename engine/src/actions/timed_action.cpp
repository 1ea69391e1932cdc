/*
 * Keeps the clock of a timed action: step() adds dt to elapsed_ and hands update() the finished
 * fraction, from 0 to 1.
 */
#include <algorithm>

#include "engine/action.h"
#include "engine/scheduler.h"

namespace eng {

void TimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = false;
}

void TimedAction::step(float dt) {
    started_ = true;
    elapsed_ += dt;
    double d = duration_;
    // Same tolerance as in isDone(), so the step that finishes the action passes exactly 1.
    float t = (d <= 0 || elapsed_ + Scheduler::kTolerance >= d) ? 1.0f : float(elapsed_ / d);
    update(std::clamp(t, 0.0f, 1.0f));
}

bool TimedAction::isDone() const {
    // Without started_ a zero-length action would count as done before its first step.
    return started_ && elapsed_ + Scheduler::kTolerance >= double(duration_);
}

float TimedAction::overshoot() const {
    return float(std::max(0.0, elapsed_ - double(duration_)));
}

}  // namespace eng
