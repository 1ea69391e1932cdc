/*
 * Maps keys to unit directions and plays queued swipes as touch events. Each step call sends at
 * most one phase: Idle takes the oldest swipe and begins a touch, Began moves it to the end point
 * and Moved ends it, so one swipe takes three calls. Points stay in design space until a phase is
 * sent.
 */
#include "key_swipe.h"

#include <cmath>

#include "engine/director.h"

namespace hostcommon {

std::optional<eng::Vec2> swipeDirection(SDL_Scancode key) {
    // About 0.707 on each axis gives a diagonal the same length of 1 as a side, as 0.5 + 0.5 = 1.
    // A swipe of 48 units then covers about 33.9 on each axis.
    const float d = float(M_SQRT1_2);
    switch (key) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_KP_8:
            return eng::Vec2{0, 1};
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_KP_2:
            return eng::Vec2{0, -1};
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_KP_4:
            return eng::Vec2{-1, 0};
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_KP_6:
            return eng::Vec2{1, 0};
        case SDL_SCANCODE_KP_7:
            return eng::Vec2{-d, d};
        case SDL_SCANCODE_KP_9:
            return eng::Vec2{d, d};
        case SDL_SCANCODE_KP_1:
            return eng::Vec2{-d, -d};
        case SDL_SCANCODE_KP_3:
            return eng::Vec2{d, -d};
        default:
            return std::nullopt;
    }
}

void KeySwipePlayer::step() {
    eng::Director& director = eng::Director::instance();
    eng::TouchDispatcher& touches = director.touchDispatcher();
    switch (phase_) {
        case Phase::Idle: {
            if (pending_.empty()) return;
            Swipe swipe = pending_.front();
            pending_.pop_front();
            end_ = swipe.end;
            touch_ = eng::make<eng::Touch>(kTouchId);
            touch_->begin(director.designToView(swipe.start));
            // The phase changes before the dispatch, so code that the touch sets off already sees
            // the new state.
            phase_ = Phase::Began;
            touches.dispatch(eng::TouchPhase::Began, {touch_.get()});
            break;
        }
        case Phase::Began:
            touch_->moveTo(director.designToView(end_));
            phase_ = Phase::Moved;
            touches.dispatch(eng::TouchPhase::Moved, {touch_.get()});
            break;
        case Phase::Moved: {
            // The member is emptied before the dispatch, so the player is idle again when the end
            // is handled, while this local keeps the touch alive until the dispatch returns.
            eng::Ptr<eng::Touch> touch = std::move(touch_);
            touch_ = nullptr;
            touch->moveTo(director.designToView(end_));
            phase_ = Phase::Idle;
            touches.dispatch(eng::TouchPhase::Ended, {touch.get()});
            break;
        }
    }
}

}  // namespace hostcommon
