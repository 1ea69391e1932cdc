#include "engine/director.h"

#include <utility>

namespace eng {
namespace {
Director* theDirector = nullptr;
}

Director& Director::instance() {
    // Never destroyed: nodes may still ask for it while static objects are torn down.
    if (!theDirector) theDirector = new Director();
    return *theDirector;
}

bool Director::exists() {
    return theDirector != nullptr;
}

void Director::resetInstance() {
    if (!theDirector) return;
    theDirector->end();  // the scene leaves while its director is still there
    // Nodes that die with the scheduler's callbacks or the caches find no director to leave.
    delete std::exchange(theDirector, nullptr);
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      touches_(std::make_unique<TouchDispatcher>()),
      keypad_(std::make_unique<KeypadDispatcher>()),
      wheel_(std::make_unique<WheelDispatcher>()),
      textures_(std::make_unique<TextureCache>()),
      frames_cache_(std::make_unique<SpriteFrameCache>()),
      nullRenderer_(std::make_unique<NullRenderer>()),
      renderer_(nullRenderer_.get()) {
    // Actions run before every other callback of the frame.
    scheduler_->scheduleUpdate(actions_.get(), INT_MIN, [this](float dt) { actions_->update(dt); });
}

void Director::setFrameSize(Size pixels) {
    frame_ = pixels;
}
void Director::setDesignResolution(Size units) {
    design_ = units;
}

Vec2 Director::scale() const {
    return {frame_.width / design_.width, frame_.height / design_.height};
}

Vec2 Director::viewToDesign(Vec2 view) const {
    Vec2 s = scale();
    return {view.x / s.x, (frame_.height - view.y) / s.y};
}

Vec2 Director::designToView(Vec2 design) const {
    Vec2 s = scale();
    return {design.x * s.x, frame_.height - design.y * s.y};
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    next_ = scene;
    nextAlreadyEntered_ = false;
}

void Director::replaceScene(Scene* scene, float duration, Color3 color) {
    if (!scene) return;
    Scene* from = running_.get();
    // Replacing during a fade: fade from what the fade is heading to.
    if (auto* fade = dynamic_cast<FadeTransition*>(from)) from = fade->incoming();
    replaceScene(make<FadeTransition>(duration, scene, from, color).get());
}

Scene* Director::currentScene() const {
    if (auto* fade = dynamic_cast<FadeTransition*>(running_.get())) return fade->incoming();
    return running_.get();
}

void Director::finishTransition(FadeTransition* transition) {
    if (running_.get() != transition || next_) return;
    next_ = transition->incoming();
    nextAlreadyEntered_ = true;
}

void Director::applyPendingScene() {
    if (!next_) return;
    Ptr<Scene> next = std::move(next_);
    next_ = nullptr;
    bool entered = std::exchange(nextAlreadyEntered_, false);
    Ptr<Scene> old = std::move(running_);
    running_ = next;
    // A fade keeps its outgoing scene running under it.
    auto* fade = dynamic_cast<FadeTransition*>(next.get());
    Scene* survivor = fade ? fade->outgoing() : nullptr;
    auto leave = [](Scene* scene) {
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
    };
    if (old) {
        // A fade cut short leaves its incoming scene behind, unless that goes on running.
        if (auto* oldFade = dynamic_cast<FadeTransition*>(old.get())) {
            Scene* inner = oldFade->incoming();
            if (inner && inner != next.get() && inner != survivor) leave(inner);
        }
        if (old.get() != survivor) leave(old.get());
    }
    old = nullptr;  // destroyed here, before the new scene enters
    if (!entered) running_->onEnter();
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

void Director::end() {
    ended_ = true;
    next_ = nullptr;
    if (running_) {
        Ptr<Scene> old = std::move(running_);
        running_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
}

void Director::purgeCachedData() {
    textures_->removeUnusedTextures();
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer ? renderer : nullRenderer_.get();
}

void Director::step(float dt) {
    if (ended_) return;
    tick(dt);
    drawScene();
}

void Director::tick(float dt) {
    if (ended_) return;
    applyPendingScene();
    if (!paused_) scheduler_->tick(dt);
    ++frames_;
}

void Director::drawScene() {
    drawing_.begin(design_);
    if (running_) {
        RenderContext ctx(drawing_);
        running_->visit(ctx);
    }
    renderer_->submit(drawing_);
}

}  // namespace eng
