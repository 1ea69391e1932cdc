/*
 * Builds a small scene with one looping sprite and a layer that writes its input to the log, and
 * recognises that scene again by its tag.
 */
#include "demo_scene.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace headless {
namespace {

using namespace eng;

class DemoLayer : public Layer {
  public:
    DemoLayer() {
        setTouchEnabled(true);
        setKeypadEnabled(true);
        auto ship = Sprite::create("itembox.png", {0, 0, 32, 32});
        ship->setPosition(240, 144);
        // The two moves cancel out: the sprite goes from x = 240 to 336 in one second and back in
        // the next, so repeating them does not make it drift.
        ship->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(1.0f, {96, 0}), MoveBy::create(1.0f, {-96, 0})})));
        addChild(ship, 0, 1);
    }
    void touchesBegan(const TouchList& touches) override {
        for (Touch* t : touches)
            log::linef("demo: touch %d began at (%.0f, %.0f)", t->id(), t->location().x,
                       t->location().y);
    }
    void touchesEnded(const TouchList& touches) override {
        for (Touch* t : touches)
            log::linef("demo: touch %d ended at (%.0f, %.0f)", t->id(), t->location().x,
                       t->location().y);
    }
    void keyBackClicked() override {
        log::line("demo: back key");
        audio().playEffect("buttonClick_High.m4a");
    }
};

}  // namespace

constexpr int kDemoSceneTag = 0x0de0;

Ptr<Scene> makeDemoScene() {
    auto scene = Scene::create();
    scene->setTag(kDemoSceneTag);
    scene->addChild(make<DemoLayer>());
    return scene;
}

// Null is allowed and gives false. Only the tag is compared, so another scene must not use the
// same one.
bool isDemoScene(const Scene* scene) {
    return scene && scene->tag() == kDemoSceneTag;
}

}  // namespace headless
