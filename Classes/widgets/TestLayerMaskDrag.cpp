#include "widgets/TestLayerMaskDrag.h"

#include <algorithm>

#include "app/TouchUtil.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"

namespace {

constexpr float kGotoSeconds = 0.1f;

// The share of a finger's move that reaches content at `position` on one axis, with content of
// length `content` in a window of length `window`: less and less the further the content is
// pulled past its start, or the further its far end is pulled inside the window.
float rubberBand(float move, float position, float content, float window) {
    if (position > 0) {
        float r = position / window;
        return r > 1 ? 0 : move * (1 - r);
    }
    if (position < 0) {
        float r = (position + content) / window;
        if (r <= 1) return move * r;
    }
    return move;
}

// The spring's step towards [low, high] on one axis; the axis's glide stops while it pulls.
float springStep(float position, float low, float high, float rate, float& velocity) {
    if (position > high) {
        velocity = 0;
        return -(position - high) * rate;
    }
    if (position < low) {
        velocity = 0;
        return -(position - low) * rate;
    }
    return 0;
}

eng::Vec2 clampInto(eng::Vec2 p, const eng::Rect& range) {
    return {std::clamp(p.x, range.minX(), range.maxX()),
            std::clamp(p.y, range.minY(), range.maxY())};
}

}  // namespace

TestLayerMaskDrag::TestLayerMaskDrag(float width, float height) : TestLayerMask(width, height) {
    setWheelEnabled(true);
    schedule(&TestLayerMaskDrag::_scrollUpdate);
}

void TestLayerMaskDrag::setContentOffset(float x, float y) {
    eng::Vec2 d = eng::Vec2(x, y) - contentOffset;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    setInnerPosition(innerPosition() + d);
    velocity = d * -1;
}

void TestLayerMaskDrag::setVisible(bool visible) {
    innerLayer->setVisible(visible);
    TestLayerMask::setVisible(visible);
}

void TestLayerMaskDrag::setTouchState(int state) {
    touchState = state;
    if (state != kReleased) velocity = {};
}

void TestLayerMaskDrag::gotoLeft() {
    innerLayer->runAction(eng::MoveTo::create(kGotoSeconds, {0, innerLayer->position().y}));
}

void TestLayerMaskDrag::gotoRight() {
    float x = contentSize().width - innerSize().width;
    innerLayer->runAction(eng::MoveTo::create(kGotoSeconds, {x, innerLayer->position().y}));
}

void TestLayerMaskDrag::gotoBottom() {
    innerLayer->runAction(eng::MoveTo::create(kGotoSeconds, {innerLayer->position().x, 0}));
}

void TestLayerMaskDrag::gotoTop() {
    float y = contentSize().height - innerSize().height;
    innerLayer->runAction(eng::MoveTo::create(kGotoSeconds, {innerLayer->position().x, y}));
}

bool TestLayerMaskDrag::touchBegan(eng::Touch* touch) {
    eng::log::line("Touch Began!!");
    if (followedTouch_ != kNoTouch || !isShown(this)) return false;
    if (!TouchUtil::isObjectInTouch(touch, this)) return false;
    if (innerLayer->touchBegan(touch)) {
        setTouchState(kHeld);
        touchStart = touch->locationInView();
    } else {
        setTouchState(kIdle);
    }
    followedTouch_ = touch->id();
    return true;
}

void TestLayerMaskDrag::touchMoved(eng::Touch* touch) {
    if (touchState == kIdle) setTouchState(kDragging);
    if (touchState != kDragging) return;
    eng::Vec2 d = TouchUtil::pointFromTouch(touch) - TouchUtil::beforePointFromTouch(touch);
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    eng::Vec2 p = innerPosition();
    eng::Size content = innerSize(), window = contentSize();
    eng::Vec2 damped(rubberBand(d.x, p.x, content.width, window.width),
                     rubberBand(d.y, p.y, content.height, window.height));
    setInnerPosition(p + damped);
    velocity = d * -1;
}

void TestLayerMaskDrag::touchEnded(eng::Touch* touch) {
    eng::log::line("Touch Ended!!");
    // The activated item's callback may remove this window.
    eng::Ptr<TestLayerMaskDrag> hold(this);
    followedTouch_ = kNoTouch;
    if (TouchUtil::isPointInRect(TouchUtil::pointFromTouch(touch), innerLayer->touchRect))
        innerLayer->touchEnded(touch);
    else
        innerLayer->selectedCancle();
    setTouchState(kReleased);
    innerLayer->touchRect = {};
}

void TestLayerMaskDrag::touchCancelled(eng::Touch* touch) {
    eng::Ptr<TestLayerMaskDrag> hold(this);
    followedTouch_ = kNoTouch;
    if (touchState == kDragging)
        innerLayer->selectedCancle();
    else
        innerLayer->touchCancelled(touch);
    setTouchState(kReleased);
}

void TestLayerMaskDrag::registerWithTouchDispatcher() {
    forgetTouch();
    TestLayerMask::registerWithTouchDispatcher();
}

void TestLayerMaskDrag::registerWithWheelDispatcher() {
    eng::Director::instance().wheelDispatcher().add(this, kTouchPriority);
}

bool TestLayerMaskDrag::wheelScrolled(const eng::WheelEvent& event) {
    if (!isTouchEnabled() || !isShown(this) || !(horizontal || vertical)) return false;
    if (!TouchUtil::isObjectInTouchWithPoint(event.location, this)) return false;
    // A touch or the mouse button holds the content.
    if (touchState == kHeld || touchState == kDragging) return true;
    // Turning the wheel towards the user shows what lies below, or to the right of a list that
    // scrolls only sideways.
    eng::Vec2 step;
    if (vertical) step.y = -event.delta.y * kWheelStep;
    if (horizontal)
        step.x = (vertical ? -event.delta.x : event.delta.y - event.delta.x) * kWheelStep;
    setTouchState(kIdle);
    setInnerPosition(clampInto(innerPosition() + step, restingRange()));
    return true;
}

void TestLayerMaskDrag::onExit() {
    followedTouch_ = kNoTouch;
    TestLayerMask::onExit();
}

void TestLayerMaskDrag::_scrollUpdate(float dt) {
    if (touchState != kReleased) return;
    eng::Vec2 p = innerPosition();
    eng::Rect range = restingRange();
    float rate = dt * springRate;
    eng::Vec2 step(springStep(p.x, range.minX(), range.maxX(), rate, velocity.x),
                   springStep(p.y, range.minY(), range.maxY(), rate, velocity.y));
    velocity = velocity - velocity * rate;
    step = step - velocity;
    bool resting = int(step.length()) == 0;
    if (resting) setTouchState(kIdle);
    p = p + step;
    // The spring's steps shrink below a unit while the content is still up to 1 / rate units
    // out: at rest it settles on the end it was heading for.
    setInnerPosition(resting ? clampInto(p, range) : p);
}

eng::Rect TestLayerMaskDrag::restingRange() const {
    eng::Size window = contentSize(), content = innerSize();
    float spareX = window.width - content.width, spareY = window.height - content.height;
    float lowX = std::min(0.0f, spareX), lowY = std::min(0.0f, spareY);
    return {lowX, lowY, std::max(0.0f, spareX) - lowX, std::max(0.0f, spareY) - lowY};
}

void TestLayerMaskDrag::forgetTouch() {
    if (followedTouch_ == kNoTouch) return;
    followedTouch_ = kNoTouch;
    innerLayer->selectedCancle();
    setTouchState(kIdle);
}
