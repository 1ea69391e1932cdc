#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/sprite.h"

namespace {

// One frame over a tree of 10,000 sprites of one texture: a tenth of them move, the tree is drawn
// into the null renderer.
void BM_FrameOf10000Sprites(benchmark::State& state) {
    using namespace eng;
    Director& d = Director::instance();
    auto scene = Scene::create();
    d.runWithScene(scene.get());
    auto texture = make<Texture>("bench.png", 64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    auto layer = Node::create();
    scene->addChild(layer);
    for (int i = 0; i < 10000; ++i) {
        auto sprite = Sprite::createWithTexture(texture.get(), {0, 0, 32, 32});
        sprite->setPosition(float(i % 480), float((i / 480) * 16 % 320));
        sprite->setRotation(float(i % 360));
        if (i % 10 == 0)
            sprite->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(1.0f, {32, 0}), MoveBy::create(1.0f, {-32, 0})})));
        layer->addChild(sprite, i % 7);
    }
    for (auto _ : state) d.step(1.0f / 60.0f);
    state.counters["quads"] = double(static_cast<NullRenderer&>(d.renderer()).displayList().size());
}
BENCHMARK(BM_FrameOf10000Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace
