// bench_gl: frames of 2,000 sprites from five textures, and seven lines of text, drawn by the GL
// renderer into a window on a virtual display (Xvfb, started here). Reports draw calls and quads
// per frame beside the frame time. Usage: bench_gl [--gles] [benchmark options]
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/font.h"
#include "engine/gl_renderer.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "gl_window.h"
#include "support/xvfb.h"

namespace {

using namespace eng;

desktop::GlWindow* window = nullptr;
GlRenderer* renderer = nullptr;

Ptr<Texture> pattern(int index) {
    const int size = 64;
    std::vector<uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
            p[0] = uint8_t(50 * index + x);
            p[1] = uint8_t(255 - 40 * index - y);
            p[2] = uint8_t(30 * index + x + y);
            p[3] = inside ? 255 : 0;
        }
    }
    return make<Texture>("pattern" + std::to_string(index) + ".png", size, size, std::move(rgba));
}

// 2,000 sprites of 32 x 32 cells from five textures, scattered and rotated; a tenth of them move.
// Above them, a line of text in each of the seven languages (one glyph atlas).
// `grouped`: each texture's sprites are drawn one after another (one layer per sprite sheet, as
// scenes are built); otherwise the textures take turns in draw order, the worst case.
Ptr<Scene> spriteScene(bool grouped) {
    std::vector<Ptr<Texture>> textures;
    for (int i = 0; i < 5; ++i) textures.push_back(pattern(i));
    auto scene = Scene::create();
    std::vector<Ptr<Node>> layers;
    for (int i = 0; i < 5; ++i) {
        layers.push_back(Node::create());
        scene->addChild(layers.back().get(), i);
    }
    for (int i = 0; i < 2000; ++i) {
        int t = grouped ? i / 400 : i % 5;
        auto sprite = Sprite::createWithTexture(textures[size_t(t)].get(), {16, 16, 32, 32});
        sprite->setPosition(float((i * 37) % 480), float((i * 53) % 320));
        sprite->setRotation(float(i % 360));
        if (i % 10 == 0)
            sprite->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(1.0f, {32, 0}), MoveBy::create(1.0f, {-32, 0})})));
        (grouped ? layers[size_t(t)] : layers[0])->addChild(sprite.get());
    }
    const char* texts[] = {"ようこそ",  "Willkommen", "Welcome", "Bienvenido",
                           "Bienvenue", "환영합니다", "欢迎"};
    for (int i = 0; i < 7; ++i) {
        auto label = Label::create(texts[i], "", 16);
        label->setPosition(60, 300 - 20.0f * float(i));
        scene->addChild(label.get(), 10);
    }
    return scene;
}

void runFrames(benchmark::State& state, bool grouped) {
    Director& director = Director::instance();
    director.replaceScene(spriteScene(grouped).get());
    director.step(1 / 60.0f);
    for (auto _ : state) {
        director.step(1 / 60.0f);
        window->swap();
    }
    const RenderStats& stats = renderer->lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
}

void BM_GlFrame2000SpritesFiveTexturesGrouped(benchmark::State& state) {
    runFrames(state, true);
}
void BM_GlFrame2000SpritesFiveTexturesInterleaved(benchmark::State& state) {
    runFrames(state, false);
}
BENCHMARK(BM_GlFrame2000SpritesFiveTexturesGrouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFrame2000SpritesFiveTexturesInterleaved)->Unit(benchmark::kMillisecond);

void* loadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace

int main(int argc, char** argv) {
    bool gles = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gles") == 0) {
            gles = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());

    desktop::test::Xvfb xvfb;
    std::string error;
    if (!xvfb.start(error)) {
        std::cerr << "bench_gl: no virtual display: " << error << "\n";
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "bench_gl: " << SDL_GetError() << "\n";
        return 1;
    }
    auto win = desktop::GlWindow::open({"bench_gl", 960, 640, gles});
    auto gl = win ? GlRenderer::create(loadGl) : nullptr;
    if (!gl) {
        std::cerr << "bench_gl: no usable GL context\n";
        return 1;
    }
    SDL_GL_SetSwapInterval(0);  // measure the frame, not the display's refresh
    int w = 0, h = 0;
    win->drawableSize(w, h);
    gl->setDrawableSize(w, h);
    window = win.get();
    renderer = gl.get();
    Director& director = Director::instance();
    director.setFrameSize({float(w), float(h)});
    director.setRenderer(gl.get());
    FontService::instance().setRasterScale(float(w) / 480);
    director.runWithScene(Scene::create().get());
    benchmark::AddCustomContext("gl", gl->isGles() ? "OpenGL ES 2.0" : "desktop OpenGL 2.1");
    benchmark::AddCustomContext("window", std::to_string(w) + "x" + std::to_string(h));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    director.end();
    director.setRenderer(nullptr);
    gl.reset();
    win.reset();
    SDL_Quit();
    return 0;
}
