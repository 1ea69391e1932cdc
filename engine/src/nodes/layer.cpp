/*
 * Connects a node to the director's touch, keypad and wheel dispatchers for as long as it is
 * running. Each setter stores a flag and reaches a dispatcher only while the layer runs; onEnter
 * and onExit use the same flags to join and leave. A plain colored layer builds on this and only
 * adds drawing.
 */
#include "engine/layer.h"

#include "engine/director.h"
#include "engine/render.h"

namespace eng {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().designSize());
}

Layer::~Layer() {
    // A layer can be destroyed after the director is gone, and then there is no dispatcher left to
    // leave.
    if (!Director::exists()) return;
    unregisterTouches();
    Director::instance().keypadDispatcher().remove(this);
    Director::instance().wheelDispatcher().remove(this);
}

void Layer::unregisterTouches() {
    TouchDispatcher& d = Director::instance().touchDispatcher();
    // Registration may have used either delegate type: Layer adds a standard delegate, Menu a
    // targeted one. Removing both covers either case.
    d.removeDelegate(static_cast<StandardTouchDelegate*>(this));
    d.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    // Before the layer runs, the flag alone is enough, since onEnter registers from it.
    if (!isRunning()) return;
    if (on)
        registerWithTouchDispatcher();
    else
        unregisterTouches();
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    KeypadDispatcher& d = Director::instance().keypadDispatcher();
    if (on)
        d.add(this);
    else
        d.remove(this);
}

void Layer::setWheelEnabled(bool on) {
    if (wheelEnabled_ == on) return;
    wheelEnabled_ = on;
    if (!isRunning()) return;
    if (on)
        registerWithWheelDispatcher();
    else
        Director::instance().wheelDispatcher().remove(this);
}

void Layer::registerWithWheelDispatcher() {
    Director::instance().wheelDispatcher().add(this, 0);
}

void Layer::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addStandardDelegate(this, 0);
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
    if (keypadEnabled_) Director::instance().keypadDispatcher().add(this);
    if (wheelEnabled_) registerWithWheelDispatcher();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterTouches();
    if (keypadEnabled_) Director::instance().keypadDispatcher().remove(this);
    if (wheelEnabled_) Director::instance().wheelDispatcher().remove(this);
    Node::onExit();
}

ColorLayer::ColorLayer(Color4 color, Size size) {
    setContentSize(size);
    // Alpha goes to the node's opacity, not its color, so FadeTransition can fade the layer with
    // setOpacity alone.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

ColorLayer::ColorLayer(Color4 color) : ColorLayer(color, Director::instance().designSize()) {}

void ColorLayer::draw(RenderContext& ctx) {
    Size s = contentSize();
    ctx.drawRect(nullptr, {}, {0, 0, s.width, s.height});
}

}  // namespace eng
