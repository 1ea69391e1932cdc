/*
 * Runs the game on the page's canvas. start() opens WebGL, hooks the browser's events and builds
 * the input, activity and application in the order they need one another. frame() then turns the
 * browser's time into fixed logic steps, draws at most once, and has changes to the store written
 * through. The canvas size, pixel ratio and WebGL context can change while the game runs, so
 * updateView() and openGl() are made to run again on the live objects. Once frame() gives false,
 * the game has ended and the app is ready to be destroyed.
 */
#include "web_app.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/DBClass.h"
#include "GameApplication.h"
#include "autopilot.h"
#include "browser.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/font.h"
#include "engine/ime.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/text_field.h"
#include "online/ServerSettings.h"
#include "web_audio.h"

namespace web {
namespace {

constexpr eng::Size kDesign{480, 320};
constexpr const char* kCanvas = "#canvas";
// The page mounts its IndexedDB folder here before the program starts.
constexpr const char* kDataDir = "/data";

void* loadGl(const char* name) {
    return emscripten_webgl1_get_proc_address(name);
}

}  // namespace

WebApp::WebApp(PageOptions options)
    : options_(std::move(options)),
      storeSync_(std::string(kDataDir) + "/" + eng::KeyValueStore::kFileName) {}

// The order matters: the director ends and lets go of the renderer before that is freed, and the
// activity's destructor still unschedules itself from the director. After a failed start() most of
// these pointers are null, and reset() on them does nothing.
WebApp::~WebApp() {
    eng::Director& director = eng::Director::instance();
    autopilot_.reset();
    if (!director.hasEnded()) director.end();
    director.setRenderer(nullptr);
    eng::audio().shutdown();
    activity_.reset();
    DBClass::purgeSharedInstance();
    game_.reset();
    input_.reset();
    renderer_.reset();
}

bool WebApp::openGl() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.antialias = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    // A failed creation gives zero or a negative code instead of a handle.
    if (context <= 0) {
        eng::log::line("web: this browser offers no WebGL");
        return false;
    }
    emscripten_webgl_make_context_current(context);
    // The first call creates the renderer. A later one, after a lost context, keeps the same
    // object, because the director holds a plain pointer to it.
    if (!renderer_) {
        renderer_ = eng::GlRenderer::create(loadGl);
        return renderer_ != nullptr;
    }
    return renderer_->restoreContext(loadGl);
}

bool WebApp::start() {
    // A given seed counts even when it is 0, since the optional is tested and not its number;
    // otherwise the time in seconds serves.
    srand48(options_.seed ? *options_.seed : long(std::time(nullptr)));
    eng::KeyValueStore::instance().setPath(std::string(kDataDir) + "/" +
                                           eng::KeyValueStore::kFileName);
    ServerSettings::setBaseAddress(options_.serverUrl);
    DBClass::setRandomSeed(options_.seed ? *options_.seed : long(std::time(nullptr)));
    installAudio(options_.mute);
    if (!openGl()) return false;

    emscripten_set_webglcontextlost_callback(
        kCanvas, this, true, [](int, const void*, void* self) -> EM_BOOL {
            static_cast<WebApp*>(self)->contextLost_ = true;
            return true;  // lets the browser restore it
        });
    emscripten_set_webglcontextrestored_callback(
        kCanvas, this, true, [](int, const void*, void* self) -> EM_BOOL {
            auto* app = static_cast<WebApp*>(self);
            // If the renderer cannot be restored the context still counts as lost, so frame() goes
            // on with the logic but draws nothing.
            app->contextLost_ = !app->openGl();
            return true;
        });
    emscripten_set_visibilitychange_callback(
        this, true, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
            static_cast<WebApp*>(self)->setBackground(e->hidden);
            return false;
        });

    input_ = std::make_unique<WebInput>(kCanvas);
    eng::Director& director = eng::Director::instance();
    director.setDesignResolution(kDesign);
    director.setAnimationInterval(clock_.step());
    director.setRenderer(renderer_.get());
    // Needs the input and renderer made above; activity_ is still null here, which updateView()
    // allows for.
    updateView();

    activity_ = std::make_unique<WebActivity>([this](const eng::Rect& design) {
        eng::Director& d = eng::Director::instance();
        // Design units (origin bottom left) to the page's CSS pixels (origin top left).
        eng::Vec2 a = input_->mapping().viewToWindow(d.designToView(design.origin));
        // Both corners are mapped, as y runs the other way on the page. If they come out at y 240
        // and 40, the result has its top at 40 and a height of 200.
        eng::Vec2 b = input_->mapping().viewToWindow(
            d.designToView({design.maxX(), design.maxY()}));
        return eng::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                         std::fabs(b.y - a.y)};
    });
    DBClass* store = DBClass::sharedInstance();
    // Zero stands for a parameter that was not given, and leaves the store's own value in place.
    if (options_.mode) store->playMode = options_.mode;
    if (options_.round) store->setRound(options_.round);
    if (auto start = GameApplication::startSceneNamed(options_.startScene))
        GameApplication::setFirstSceneFactory(start);
    game_ = std::make_unique<GameApplication>();
    game_->applicationDidFinishLaunching();
    if (options_.bot) autopilot_ = std::make_unique<bot::Autopilot>();
    sections_ = headless::gameSections({[] { return std::string("[]"); },
                                        [](int32_t) { return std::nullopt; }});
    return true;
}

void WebApp::updateView() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    double ratio = emscripten_get_device_pixel_ratio();
    // This runs on every frame, so it stops here when nothing changed. The first call gets through
    // because pixelRatio_ starts at 0, which no real ratio equals.
    if (int(cssW) == cssWidth_ && int(cssH) == cssHeight_ && ratio == pixelRatio_) return;
    cssWidth_ = int(cssW);
    cssHeight_ = int(cssH);
    pixelRatio_ = ratio;
    // A canvas 800 CSS pixels wide at a ratio of 1.5 is drawn 1200 pixels wide; one collapsed to
    // nothing still gets 1 pixel.
    int drawW = std::max(1, int(std::lround(cssW * ratio)));
    int drawH = std::max(1, int(std::lround(cssH * ratio)));
    emscripten_set_canvas_element_size(kCanvas, drawW, drawH);
    hostcommon::ViewMapping mapping(cssWidth_, cssHeight_, drawW, drawH, kDesign);
    input_->setMapping(mapping);
    renderer_->setDrawableSize(drawW, drawH);
    eng::Director::instance().setFrameSize(mapping.frameSize());
    // Text is rasterised at the pixels it covers on screen, so it stays sharp when scaled up.
    if (mapping.viewport().width > 0)
        eng::FontService::instance().setRasterScale(float(mapping.viewport().width) /
                                                    kDesign.width);
    if (activity_) activity_->placeWebView();
}

void WebApp::setBackground(bool hidden) {
    // A repeated report, or one before the game exists, must not reach the application.
    if (hidden == hidden_ || !game_) return;
    hidden_ = hidden;
    if (hidden) {
        input_->cancelTouches();
        game_->applicationDidEnterBackground();
        // The tab may be closed while hidden: what the store holds is written through now.
        eng::KeyValueStore::instance().flush();
        storeSync_.check();
    } else {
        game_->applicationWillEnterForeground();
    }
}

void WebApp::placeTextInput() {
    // The cast is null both when nothing is attached and when it is something other than a
    // TextField; either way the page gets all zeros.
    auto* field = dynamic_cast<eng::TextField*>(eng::Ime::instance().attached());
    if (!field) {
        tp_js_text_input(0, 0, 0, 0, 0);
        return;
    }
    eng::Director& director = eng::Director::instance();
    auto toPage = [&](eng::Vec2 local) {
        return input_->mapping().viewToWindow(
            director.designToView(field->convertToWorldSpace(local)));
    };
    eng::Vec2 a = toPage({0, 0});
    eng::Vec2 b = toPage({field->contentSize().width, field->contentSize().height});
    tp_js_text_input(1, std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                     std::fabs(b.y - a.y));
}

bool WebApp::frame(double millis) {
    eng::Director& director = eng::Director::instance();
    updateView();
    // The page's clock is in milliseconds, the step clock in seconds. The first frame has none
    // before it to measure from and counts as one step.
    double elapsed = lastMillis_ < 0 ? clock_.step() : (millis - lastMillis_) / 1000;
    lastMillis_ = millis;
    // At 60 steps a second, a frame 50 ms after the last is worth three steps. A hidden page runs
    // none, and the clock is not advanced.
    int steps = hidden_ ? 0 : clock_.advance(elapsed);
    for (int i = 0; i < steps && !director.hasEnded(); ++i) {
        input_->beforeStep();
        if (autopilot_) autopilot_->beforeFrame();
        director.tick(float(clock_.step()));
    }
    storeSync_.check();
    if (director.hasEnded()) {
        tp_js_text_input(0, 0, 0, 0, 0);
        tp_js_web_view_close();
        // The flush puts the last changes into the file; only after it can check() see them.
        eng::KeyValueStore::instance().flush();
        storeSync_.check();
        tp_js_page_event("closed", "");
        return false;
    }
    placeTextInput();
    if (!contextLost_ && !hidden_) {
        director.drawScene();
        // exchange gives the old value, so the event goes out once, after the first scene is
        // really drawn.
        if (!std::exchange(drawnOnce_, true)) tp_js_page_event("first-frame", "");
    }
    return true;
}

std::string WebApp::stateJson() const {
    return headless::dumpJson(long(eng::Director::instance().frameCount()), sections_);
}

}  // namespace web
