// bench_gl: frames of 2,000 sprites and seven lines of text drawn into a window on a virtual
// display (Xvfb, started here), by our GL renderer and, as the peer, by SDL's own batching 2D
// renderer (SDL_CreateRenderer + SDL_RenderCopy, accelerated) on the same window, with the same
// textures and the same layout. Reports draw calls and quads per frame beside the frame time,
// and at the end the peer's frame time over ours. Usage: bench_gl [--gles] [benchmark options]
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/font.h"
#include "engine/gl_renderer.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/texture_atlas.h"
#include "gl_window.h"
#include "support/xvfb.h"

namespace {

using namespace eng;

desktop::GlWindow* window = nullptr;
GlRenderer* renderer = nullptr;
bool gles = false;
SDL_Renderer* peer = nullptr;  // made when the first peer benchmark runs; our GL is done then
SDL_GLContext ourContext = nullptr;

// How the sprites' pictures are laid out.
enum class Layout {
    Grouped,      // five textures, each one's sprites drawn one after another (a layer each)
    Interleaved,  // five textures taking turns in draw order, the worst case
    OnePage,      // the five pictures on one atlas page, as the texture cache loads them
};
const char* const kLayoutNames[] = {"grouped", "interleaved", "one_page"};

std::vector<uint8_t> patternPixels(int index) {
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
    return rgba;
}

std::vector<Ptr<Texture>> patterns(Layout layout) {
    TextureAtlas atlas;  // the pictures keep their page
    std::vector<Ptr<Texture>> textures;
    for (int i = 0; i < 5; ++i) {
        std::string name = "pattern" + std::to_string(i) + ".png";
        textures.push_back(layout == Layout::OnePage
                               ? atlas.add(name, 64, 64, patternPixels(i))
                               : make<Texture>(name, 64, 64, patternPixels(i)));
    }
    return textures;
}

// 2,000 sprites of 32 x 32 cells of the five pictures, scattered and rotated; a tenth of them
// move 32 units right and back every two seconds. Above them, a line of text in each of the
// seven languages (one glyph atlas).
Ptr<Scene> spriteScene(Layout layout) {
    std::vector<Ptr<Texture>> textures = patterns(layout);
    auto scene = Scene::create();
    std::vector<Ptr<Node>> layers;
    for (int i = 0; i < 5; ++i) {
        layers.push_back(Node::create());
        scene->addChild(layers.back().get(), i);
    }
    bool grouped = layout == Layout::Grouped;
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

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Mean time of a frame in the last run of a benchmark: wall clock (the rasteriser's work
// included) and this thread's CPU time (what the renderer itself costs).
struct FrameTime {
    double wallMs = 0, cpuMs = 0;
};
std::map<std::string, FrameTime> frameTimes;

template <class Frame>
void timeFrames(benchmark::State& state, const std::string& key, Frame frame) {
    auto start = std::chrono::steady_clock::now();
    double cpuStart = threadCpuMs();
    int64_t frames = 0;
    for (auto _ : state) {
        frame(frames);
        ++frames;
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    if (frames > 0)
        frameTimes[key] = {spent.count() / double(frames),
                           (threadCpuMs() - cpuStart) / double(frames)};
}

void BM_Ours(benchmark::State& state) {
    Layout layout = Layout(state.range(0));
    Director& director = Director::instance();
    director.replaceScene(spriteScene(layout).get());
    director.step(1 / 60.0f);
    timeFrames(state, std::string("ours/") + kLayoutNames[int(layout)], [&](int64_t) {
        director.step(1 / 60.0f);
        window->swap();
    });
    const RenderStats& stats = renderer->lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.SetLabel(kLayoutNames[int(layout)]);
}

// One quad as SDL draws it: a rectangle of a texture, rotated about its centre.
struct PeerQuad {
    SDL_Texture* texture;
    SDL_Rect source;
    SDL_FRect target;  // top left origin, design units (SDL scales them to the window)
    double angle;      // degrees clockwise
    bool moves;
};

// The peer's copy of a scene: what our renderer was handed for it, quad by quad.
std::vector<PeerQuad> peerQuads(Layout layout, std::map<const Texture*, SDL_Texture*>& textures) {
    Director& director = Director::instance();
    NullRenderer capture;
    director.setRenderer(&capture);
    director.replaceScene(spriteScene(layout).get());
    director.step(1 / 60.0f);
    std::vector<PeerQuad> quads;
    for (size_t k = 0; k < capture.displayList().size(); ++k) {
        const NullRenderer::Item& item = capture.displayList()[k];
        const Texture* page = item.quad.texture->page();
        SDL_Texture*& texture = textures[page];
        if (!texture) {
            texture = SDL_CreateTexture(peer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                        page->width(), page->height());
            SDL_UpdateTexture(texture, nullptr, page->pixels().data(), page->width() * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        Rect r = item.pageSource();
        const Vec2* c = item.quad.corners;  // bottom left, bottom right, top left, top right
        float w = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
        float h = std::hypot(c[2].x - c[0].x, c[2].y - c[0].y);
        float cx = (c[0].x + c[3].x) / 2, cy = (c[0].y + c[3].y) / 2;
        // The bottom edge's direction, with y turned downwards, is the clockwise angle.
        double angle = std::atan2(-(c[1].y - c[0].y), c[1].x - c[0].x) * 180 / M_PI;
        quads.push_back({texture,
                         {int(r.minX()), int(r.minY()), int(r.size.width), int(r.size.height)},
                         {cx - w / 2, 320 - cy - h / 2, w, h},
                         angle,
                         k < 2000 && k % 10 == 0});
    }
    director.replaceScene(Scene::create().get());
    director.step(1 / 60.0f);
    director.setRenderer(nullptr);
    return quads;
}

// The moving sprites' offset at a time (seconds): 32 units right over a second, then back.
float sway(double t) {
    double phase = std::fmod(t, 2.0);
    return float(32 * (phase < 1 ? phase : 2 - phase));
}

void BM_SdlPeer(benchmark::State& state) {
    Layout layout = Layout(state.range(0));
    if (!peer) {
        // Our textures go while our context is current, before SDL's takes the window over.
        Director::instance().replaceScene(Scene::create().get());
        Director::instance().step(1 / 60.0f);
        ourContext = SDL_GL_GetCurrentContext();
        // Batching must be asked for when the driver is named.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, gles ? "opengles2" : "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        peer = SDL_CreateRenderer(window->sdl(), -1, SDL_RENDERER_ACCELERATED);
        if (!peer) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        SDL_RenderSetLogicalSize(peer, 480, 320);
    }
    std::map<const Texture*, SDL_Texture*> textures;
    std::vector<PeerQuad> quads = peerQuads(layout, textures);
    timeFrames(state, std::string("sdl/") + kLayoutNames[int(layout)], [&](int64_t frame) {
        float dx = sway(double(frame + 2) / 60) - sway(2.0 / 60);
        SDL_SetRenderDrawColor(peer, 0, 0, 0, 255);
        SDL_RenderClear(peer);
        for (const PeerQuad& q : quads) {
            SDL_FRect target = q.target;
            if (q.moves) target.x += dx;
            SDL_RenderCopyExF(peer, q.texture, &q.source, &target, q.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(peer);
    });
    state.counters["quads"] = double(quads.size());
    state.SetLabel(kLayoutNames[int(layout)]);
    for (auto& [page, texture] : textures) SDL_DestroyTexture(texture);
}

// Ours first: the peer takes the window's GL over.
BENCHMARK(BM_Ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlPeer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void* loadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

void printComparison() {
    for (const char* layout : kLayoutNames) {
        auto ours = frameTimes.find(std::string("ours/") + layout);
        auto sdl = frameTimes.find(std::string("sdl/") + layout);
        if (ours == frameTimes.end() || sdl == frameTimes.end()) continue;
        const FrameTime &o = ours->second, &p = sdl->second;
        std::printf(
            "peer %-11s frame ms wall: ours %.3f, SDL renderer %.3f (SDL/ours %.2f); "
            "CPU: ours %.3f, SDL renderer %.3f (SDL/ours %.2f)\n",
            layout, o.wallMs, p.wallMs, p.wallMs / o.wallMs, o.cpuMs, p.cpuMs, p.cpuMs / o.cpuMs);
    }
}

}  // namespace

int main(int argc, char** argv) {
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
    printComparison();
    director.end();
    director.setRenderer(nullptr);
    if (peer) {
        SDL_DestroyRenderer(peer);
        SDL_GL_MakeCurrent(win->sdl(), ourContext);  // our renderer frees its objects in it
    }
    gl.reset();
    win.reset();
    SDL_Quit();
    return 0;
}
