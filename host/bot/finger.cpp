/*
 * Keeps at most one touch alive, made on down and dropped after its Ended phase is dispatched.
 */
#include "finger.h"

#include "engine/director.h"

namespace bot {

void Finger::dispatch(eng::TouchPhase phase) {
    eng::Director::instance().touchDispatcher().dispatch(phase, {touch_.get()});
}

void Finger::down(eng::Vec2 at) {
    // A finger still down is lifted first, so the old touch ends before its pointer is replaced.
    if (touch_) up();
    touch_ = eng::make<eng::Touch>(nextId_++);
    touch_->begin(eng::Director::instance().designToView(at));
    start_ = at;
    dispatch(eng::TouchPhase::Began);
}

void Finger::moveTo(eng::Vec2 at) {
    if (!touch_) return;
    touch_->moveTo(eng::Director::instance().designToView(at));
    dispatch(eng::TouchPhase::Moved);
}

void Finger::up() {
    if (!touch_) return;
    dispatch(eng::TouchPhase::Ended);
    touch_ = nullptr;
}

}  // namespace bot
