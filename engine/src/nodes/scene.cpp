/*
 * Sets a scene's size to the design size and runs a fade between two scenes. The transition is
 * itself a scene: update drives the opacity of a coloured cover by elapsed time, and visit draws
 * the outgoing scene in the first half and the incoming one after it, each beneath the cover.
 * Touch and wheel input stay off from onEnter to onExit.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/render.h"

namespace eng {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().designSize());
}

FadeTransition::FadeTransition(float duration, Scene* incoming, Scene* outgoing, Color3 color)
    : duration_(duration), in_(incoming), out_(outgoing) {
    setHasOwnVisit();
    cover_ = ColorLayer::create({color.r, color.g, color.b, 0});
    addChild(cover_);
}

void FadeTransition::onEnter() {
    Scene::onEnter();
    Director::instance().touchDispatcher().setEnabled(false);
    Director::instance().wheelDispatcher().setEnabled(false);
    if (in_) in_->onEnter();
    scheduleUpdate();
}

void FadeTransition::onExit() {
    Scene::onExit();
    Director::instance().touchDispatcher().setEnabled(true);
    Director::instance().wheelDispatcher().setEnabled(true);
    if (out_) {
        // The outgoing scene may have been exited already; the test keeps onExit from running
        // twice, while cleanup runs either way.
        if (out_->isRunning()) out_->onExit();
        out_->cleanup();
        out_ = nullptr;
    }
}

void FadeTransition::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    double half = duration_ / 2.0;
    double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
    // Opacity of the cover rises to full at half time, then falls back to none.
    double cover = t < 0.5 ? elapsed_ / half : (duration_ - elapsed_) / half;
    // With a duration of 1 and 0.25 elapsed, cover is 0.5 and the opacity lround(127.5) = 128.
    cover_->setOpacity(uint8_t(std::lround(255 * std::clamp(cover, 0.0, 1.0))));
    if (elapsed_ + Scheduler::kTolerance >= duration_) {
        finished_ = true;
        Director::instance().finishTransition(this);
    }
}

void FadeTransition::visit(RenderContext& ctx) {
    Scene* shown = (elapsed_ * 2 < duration_) ? out_.get() : in_.get();
    if (shown) shown->visit(ctx);
    Scene::visit(ctx);
}

}  // namespace eng
