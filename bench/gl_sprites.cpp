// bench_gl: frames of 2,000 sprites and seven lines of text drawn into a window on a virtual
// display (Xvfb, started here), by our GL renderer and, as peers, by SDL's own batching 2D
// renderer (SDL_CreateRenderer + SDL_RenderCopy, accelerated) on the same window and by SFML 2.5
// in a window of its own of the same size (one sf::Sprite draw per sprite, and one
// sf::VertexArray per texture), with the same textures and the same layout. Reports draw calls
// and quads per frame beside the frame time, and at the end each peer's frame time over ours.
// Usage: bench_gl [--gles] [--turns N] [benchmark options] (--turns: of the alternating
// measurement, 11 by default)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/font.h"
#include "engine/gl_renderer.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/texture_atlas.h"
#include "gl_window.h"
#include "sfml_peer.h"
#include "support/xvfb.h"

namespace {

using namespace eng;

desktop::GlWindow* window = nullptr;
GlRenderer* renderer = nullptr;
bool gles = false;
int turns = 11;                // of each contender in the alternating measurement
SDL_Renderer* peer = nullptr;  // SDL's renderer on the same window, with a context of its own
std::unique_ptr<bench::SfmlPeer> sfml;  // SFML in a window of its own
int windowWidth = 0, windowHeight = 0;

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

// Our GL context; SDL's renderer makes its own current whenever it draws.
SDL_GLContext ourContext = nullptr;

void useOurContext() {
    // SDL skips the call when it believes ours is current already, which it may not be after
    // SFML drew: let go of every context first.
    SDL_GL_MakeCurrent(window->sdl(), nullptr);
    SDL_GL_MakeCurrent(window->sdl(), ourContext);
}

// One frame of ours: the director's update and draw, then the swap.
void ourFrame() {
    Director::instance().step(1 / 60.0f);
    window->swap();
}

// Starts drawing `layout` with our renderer.
void showOurs(Layout layout) {
    useOurContext();
    Director& director = Director::instance();
    director.replaceScene(spriteScene(layout).get());
    director.step(1 / 60.0f);
}

void BM_Ours(benchmark::State& state) {
    Layout layout = Layout(state.range(0));
    showOurs(layout);
    for (auto _ : state) ourFrame();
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

// The peer's copy of a scene: what our renderer is handed for it, quad by quad, with SDL
// textures of the same pixels.
struct PeerScene {
    std::vector<PeerQuad> quads;
    std::vector<bench::SceneQuad> sceneQuads;  // the same, for SFML
    Ptr<Scene> scene;                          // keeps the pages of sceneQuads
    std::map<const Texture*, SDL_Texture*> textures;
    int64_t frame = 0;
    ~PeerScene() {
        for (auto& [page, texture] : textures) SDL_DestroyTexture(texture);
    }
};

SDL_Texture* peerTexture(PeerScene& scene, const Texture& page) {
    SDL_Texture*& texture = scene.textures[&page];
    if (!texture) {
        texture = SDL_CreateTexture(peer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                    page.width(), page.height());
        SDL_UpdateTexture(texture, nullptr, page.pixels().data(), page.width() * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

std::unique_ptr<PeerScene> peerScene(Layout layout) {
    auto peerScene = std::make_unique<PeerScene>();
    Ptr<Scene> scene = spriteScene(layout);
    peerScene->scene = scene;
    FrameBuffer frame;
    frame.begin({480, 320});
    RenderContext ctx(frame);
    scene->visit(ctx);
    NullRenderer capture;
    capture.submit(frame);
    const auto& items = capture.displayList();
    for (size_t k = 0; k < items.size(); ++k) {
        Rect r = items[k].pageSource();
        const Vec2* c = items[k].quad.corners;  // bottom left, bottom right, top left, top right
        float w = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
        float h = std::hypot(c[2].x - c[0].x, c[2].y - c[0].y);
        float cx = (c[0].x + c[3].x) / 2, cy = (c[0].y + c[3].y) / 2;
        // The bottom edge's direction, with y turned downwards, is the clockwise angle.
        double angle = std::atan2(-(c[1].y - c[0].y), c[1].x - c[0].x) * 180 / M_PI;
        bool moves = k < 2000 && k % 10 == 0;  // the sprites come first, in order
        peerScene->sceneQuads.push_back({items[k].quad.texture->page(), int(r.minX()),
                                         int(r.minY()), int(r.size.width), int(r.size.height), cx,
                                         320 - cy, w, h, angle, moves});
        peerScene->quads.push_back(
            {peerTexture(*peerScene, *items[k].quad.texture->page()),
             {int(r.minX()), int(r.minY()), int(r.size.width), int(r.size.height)},
             {cx - w / 2, 320 - cy - h / 2, w, h},
             angle,
             moves});
    }
    return peerScene;
}

// The moving sprites' offset at a time (seconds): 32 units right over a second, then back.
float sway(double t) {
    double phase = std::fmod(t, 2.0);
    return float(32 * (phase < 1 ? phase : 2 - phase));
}

// One frame of the peer: every quad copied (the moving ones where they now are), then present.
void peerFrame(PeerScene& scene) {
    float dx = sway(double(++scene.frame) / 60);
    SDL_SetRenderDrawColor(peer, 0, 0, 0, 255);
    SDL_RenderClear(peer);
    for (const PeerQuad& q : scene.quads) {
        SDL_FRect target = q.target;
        if (q.moves) target.x += dx;
        SDL_RenderCopyExF(peer, q.texture, &q.source, &target, q.angle, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(peer);
}

bool makePeer(std::string& error) {
    if (peer) return true;
    // Batching must be asked for when the driver is named.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, gles ? "opengles2" : "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    peer = SDL_CreateRenderer(window->sdl(), -1, SDL_RENDERER_ACCELERATED);
    if (!peer) {
        error = SDL_GetError();
        return false;
    }
    SDL_RenderSetLogicalSize(peer, 480, 320);
    return true;
}

void BM_SdlPeer(benchmark::State& state) {
    std::string error;
    if (!makePeer(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Layout layout = Layout(state.range(0));
    std::unique_ptr<PeerScene> scene = peerScene(layout);
    useOurContext();  // SDL's renderer then makes its own current
    for (auto _ : state) peerFrame(*scene);
    state.counters["quads"] = double(scene->quads.size());
    state.SetLabel(kLayoutNames[int(layout)]);
}

bool makeSfml(std::string& error) {
    if (!sfml) sfml = bench::SfmlPeer::open(windowWidth, windowHeight, error);
    return sfml != nullptr;
}

// SFML, sprite by sprite (range 1: 0) or in one vertex array per texture (1).
void BM_SfmlPeer(benchmark::State& state) {
    std::string error;
    if (!makeSfml(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Layout layout = Layout(state.range(0));
    bool arrays = state.range(1) == 1;
    std::unique_ptr<PeerScene> scene = peerScene(layout);
    sfml->setScene(scene->sceneQuads);
    sfml->makeCurrent();
    for (auto _ : state) {
        float dx = sway(double(++scene->frame) / 60);
        arrays ? sfml->vertexArrayFrame(dx) : sfml->spriteFrame(dx);
    }
    state.counters["quads"] = double(scene->sceneQuads.size());
    if (arrays) state.counters["draw_calls"] = sfml->vertexArrayDrawCalls();
    state.SetLabel(std::string(kLayoutNames[int(layout)]) +
                   (arrays ? " vertex arrays" : " sprites"));
}

BENCHMARK(BM_Ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlPeer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SfmlPeer)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Mean time of a frame over a stretch: wall clock (the rasteriser's work included) and this
// thread's CPU time (what the renderer itself costs).
struct FrameTime {
    double wallMs = 0, cpuMs = 0;
};

template <class Frame>
FrameTime timeFrames(int frames, Frame frame) {
    auto start = std::chrono::steady_clock::now();
    double cpuStart = threadCpuMs();
    for (int i = 0; i < frames; ++i) frame();
    std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {wall.count() / frames, (threadCpuMs() - cpuStart) / frames};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ours and the peers take turns, 30 frames each, `turns` times over, so that whatever else the
// machine does falls on all alike; the medians of the turns, and each peer's over ours.
void comparePeers() {
    std::string error;
    if (!makePeer(error)) {
        std::cerr << "bench_gl: no SDL renderer: " << error << "\n";
        return;
    }
    if (!makeSfml(error)) std::cerr << "bench_gl: no SFML window: " << error << "\n";
    const char* const names[] = {"ours", "SDL renderer", "SFML sprites", "SFML vertex arrays"};
    const int contenders = sfml ? 4 : 2;
    // What every frame costs whoever draws it: clearing an empty window and presenting it (the
    // software rasteriser copies the whole window to the display on this thread).
    {
        useOurContext();
        Director::instance().replaceScene(Scene::create().get());
        ourFrame();
        std::vector<double> wall, cpu;
        for (int turn = 0; turn < turns; ++turn) {
            FrameTime t = timeFrames(30, ourFrame);
            wall.push_back(t.wallMs);
            cpu.push_back(t.cpuMs);
        }
        std::printf("present alone (an empty frame of ours) frame ms, wall / CPU: %.3f / %.3f\n",
                    median(wall), median(cpu));
    }
    for (int l = 0; l < 3; ++l) {
        Layout layout = Layout(l);
        showOurs(layout);
        std::unique_ptr<PeerScene> scene = peerScene(layout);
        if (sfml) sfml->setScene(scene->sceneQuads);
        auto frameOf = [&](int who) {
            switch (who) {
                case 0:
                    ourFrame();
                    break;
                case 1:
                    peerFrame(*scene);
                    break;
                case 2:
                    sfml->spriteFrame(sway(double(++scene->frame) / 60));
                    break;
                default:
                    sfml->vertexArrayFrame(sway(double(++scene->frame) / 60));
                    break;
            }
        };
        // Each turn starts on its own context, untimed: ours for ours and SDL's renderer (which
        // then makes its own current), SFML's for SFML.
        auto switchTo = [&](int who) {
            if (who < 2)
                useOurContext();
            else
                sfml->makeCurrent();
            frameOf(who);
        };
        for (int who = 0; who < contenders; ++who) switchTo(who);
        std::vector<std::vector<double>> wall(4), cpu(4);
        for (int turn = 0; turn < turns; ++turn) {
            for (int who = 0; who < contenders; ++who) {
                switchTo(who);
                FrameTime t = timeFrames(30, [&] { frameOf(who); });
                wall[size_t(who)].push_back(t.wallMs);
                cpu[size_t(who)].push_back(t.cpuMs);
            }
        }
        double oursWall = median(wall[0]), oursCpu = median(cpu[0]);
        std::printf("peer %-11s frame ms, wall / CPU: ours %.3f / %.3f (draw calls %u)",
                    kLayoutNames[l], oursWall, oursCpu, renderer->lastFrameStats().drawCalls);
        for (int who = 1; who < contenders; ++who) {
            double w = median(wall[size_t(who)]), c = median(cpu[size_t(who)]);
            std::printf("; %s %.3f / %.3f (over ours %.2f / %.2f)", names[who], w, c, w / oursWall,
                        c / oursCpu);
        }
        std::printf("\n");
    }
    useOurContext();
}

void* loadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gles") == 0) {
            gles = true;
        } else if (std::strcmp(argv[i], "--turns") == 0 && i + 1 < argc &&
                   std::atoi(argv[i + 1]) > 0) {
            turns = std::atoi(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());

    // Static: it outlives the display connection that SFML keeps until the program ends.
    static desktop::test::Xvfb xvfb;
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
    windowWidth = w;
    windowHeight = h;
    Director& director = Director::instance();
    director.setFrameSize({float(w), float(h)});
    director.setRenderer(gl.get());
    FontService::instance().setRasterScale(float(w) / 480);
    director.runWithScene(Scene::create().get());
    benchmark::AddCustomContext("gl", gl->isGles() ? "OpenGL ES 2.0" : "desktop OpenGL 2.1");
    benchmark::AddCustomContext("window", std::to_string(w) + "x" + std::to_string(h));

    ourContext = SDL_GL_GetCurrentContext();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    comparePeers();
    // Our textures go while our context is current.
    director.replaceScene(Scene::create().get());
    director.step(1 / 60.0f);
    director.end();
    director.setRenderer(nullptr);
    sfml.reset();
    if (peer) SDL_DestroyRenderer(peer);
    useOurContext();  // our renderer frees its objects in it
    gl.reset();
    win.reset();
    SDL_Quit();
    return 0;
}
