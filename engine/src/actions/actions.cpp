/*
 * Changes a node over time by moving it, fading it or showing sprite frames, and chains or repeats
 * such actions. Starting values are taken in startWithTarget, so a start must come before the
 * first update. Composite actions drive their inner ones through start, step, isDone and stop,
 * handing on leftover time.
 */
#include "engine/actions.h"

#include <cmath>

namespace eng {

void MoveBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    start_ = target->position();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base has just stored start_, so the distance is measured from where the node stands at
    // this start.
    delta_ = destination_ - start_;
}

void CallBack::update(float) {
    if (called_) return;
    // Set before the call, so that an update made from inside fn_ cannot call it again.
    called_ = true;
    if (fn_) fn_();
}

void FadeTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    from_ = target->opacity();
}

void FadeTo::update(float t) {
    // Rounds to the nearest step: fading from 255 to 0, t = 0.5 gives 127.5, set as 128.
    if (target_) target_->setOpacity(uint8_t(std::lround(from_ + (to_ - from_) * double(t))));
}

namespace {
float totalDuration(const std::vector<Ptr<TimedAction>>& actions) {
    float sum = 0;
    for (const auto& a : actions) sum += a->duration();
    return sum;
}
}  // namespace

Sequence::Sequence(std::vector<Ptr<TimedAction>> actions)
    : TimedAction(totalDuration(actions)), actions_(std::move(actions)) {
    std::erase(actions_, nullptr);
}

void Sequence::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    current_ = 0;
    // Later actions start when their turn comes, so each reads the state its predecessor left.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    Ptr<Sequence> hold(this);
    float remaining = dt;
    while (current_ < actions_.size()) {
        TimedAction& a = *actions_[current_];
        a.step(remaining);
        if (!target_) return;  // the step stopped this sequence
        if (!a.isDone()) return;
        // A 0.4 s step into a fresh 0.3 s action leaves 0.1 s for the next one.
        remaining = a.overshoot();
        a.stop();
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
}

bool Sequence::isDone() const {
    return current_ >= actions_.size();
}

void Sequence::stop() {
    if (current_ < actions_.size()) actions_[current_]->stop();
    TimedAction::stop();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    Ptr<RepeatForever> hold(this);
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    float left = inner_->overshoot();
    // Restarts at most once per step, passing on the leftover time so that rounds do not drift.
    inner_->startWithTarget(target_);
    inner_->step(left);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

Animate::Animate(Animation* animation)
    : TimedAction(animation ? animation->duration() : 0), animation_(animation) {}

void Animate::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    shown_ = -1;
    sprite_ = dynamic_cast<Sprite*>(target);
    original_ = (sprite_ && animation_ && animation_->restoresOriginalFrame())
                    ? sprite_->displayFrame()
                    : nullptr;
}

void Animate::stop() {
    if (original_ && sprite_) sprite_->setDisplayFrame(original_);
    original_ = nullptr;
    TimedAction::stop();
}

void Animate::update(float t) {
    if (!sprite_ || !animation_ || animation_->frames().empty()) return;
    const auto& frames = animation_->frames();
    int count = int(frames.size());
    // Frame i shows from i * delay on; the last one stays at the end.
    double delay = animation_->delay();
    // Apart from the tolerance, 0.25 s at a delay of 0.1 s gives frame 2. A delay of zero goes
    // straight to the last frame, avoiding the division.
    int index = t >= 1.0f || delay <= 0
                    ? count - 1
                    : int(std::floor((elapsed_ + Scheduler::kTolerance) / delay));
    index = std::clamp(index, 0, count - 1);
    if (index != shown_) {
        shown_ = index;
        sprite_->setDisplayFrame(frames[size_t(index)]);
    }
}

}  // namespace eng
