/*
 * Ties the window, the GL renderer and the engine's director into one running program. start() has
 * to succeed before frame() or run(), which use the window, renderer and stats display it creates.
 * A frame drains SDL's event queue into the window handling and the input router, turns elapsed
 * time into whole logic steps, then draws through the stats display and swaps. Window events set
 * two flags, focus lost and minimised, and the two together decide when the lifecycle callbacks
 * fire.
 */
#include "desktop_app.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/font.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/startup_clock.h"
#include "engine/store.h"
#include "leak_check.h"
#include "lifecycle.h"
#include "screenshot.h"
#include "sdl_audio.h"

namespace desktop {
namespace {

constexpr eng::Size kDesign{480, 320};

void* loadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

double seconds(uint64_t counter) {
    return double(counter) / double(SDL_GetPerformanceFrequency());
}

}  // namespace

DesktopApp::DesktopApp(Options options) : options_(std::move(options)) {}

// Works after a failed start() too: resetting an empty pointer does nothing, and SDL_Quit runs
// only if SDL_Init succeeded. The director was given a plain pointer to stats_, so it lets go of
// that first; stats_ was built on *renderer_, so it goes before the renderer.
DesktopApp::~DesktopApp() {
    eng::Director& director = eng::Director::instance();
    if (!director.hasEnded()) director.end();
    director.setRenderer(nullptr);
    eng::audio().shutdown();
    eng::audio().setBackend(nullptr);
    stats_.reset();
    renderer_.reset();  // its GL objects go while the context still exists
    checkLeaksBeforeGraphicsUnload();
    window_.reset();
    if (sdlStarted_) SDL_Quit();
}

bool DesktopApp::start(const std::function<eng::Ptr<eng::Scene>()>& firstScene) {
    srand48(options_.seed ? *options_.seed : long(std::time(nullptr)));
    if (!options_.dataDir.empty())
        eng::KeyValueStore::instance().setPath(std::filesystem::path(options_.dataDir) /
                                               eng::KeyValueStore::kFileName);
    if (!options_.language.empty()) eng::setDeviceLanguage(options_.language);

    // Touch screens come as fingers only, not also as an emulated mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The input method draws its own composition window.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // A click that focuses the window is also a touch.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        eng::log::line(std::string("desktop: cannot start the video system: ") + SDL_GetError());
        return false;
    }
    // Set as soon as SDL is up, so the destructor shuts it down even when a later step here fails.
    sdlStarted_ = true;
    installAudio(options_.mute);

    window_ =
        GlWindow::open({"Tumbleport", options_.windowWidth, options_.windowHeight, options_.gles});
    if (!window_) return false;
    // Needs the window's GL context, as the GL functions are looked up through SDL.
    renderer_ = eng::GlRenderer::create(loadGl);
    if (!renderer_) return false;
    eng::log::line(std::string("desktop: drawing with ") +
                   (renderer_->isGles() ? "OpenGL ES" : "desktop OpenGL"));
    SDL_StopTextInput();  // on only while a text field has the keyboard

    eng::Director& director = eng::Director::instance();
    director.setDesignResolution(kDesign);
    director.setAnimationInterval(clock_.step());
    stats_ = std::make_unique<StatsDisplay>(*renderer_, options_.stats);
    director.setRenderer(stats_.get());
    updateView();
    input_.onToggleFullscreen([this] { window_->toggleFullscreen(); });
    director.runWithScene(firstScene().get());
    // Taken last, so the time spent building the first scene does not count as elapsed time in the
    // first frame.
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

// Runs at start and when the window's size changes. Window points and drawable pixels are read
// separately because they differ on high-density screens: a 480-point window may have 960 pixels,
// which gives a raster scale of 2 if the viewport fills the width.
void DesktopApp::updateView() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window_->windowSize(ww, wh);
    window_->drawableSize(dw, dh);
    hostcommon::ViewMapping mapping(ww, wh, dw, dh, kDesign);
    input_.setMapping(mapping);
    renderer_->setDrawableSize(dw, dh);
    eng::Director::instance().setFrameSize(mapping.frameSize());
    // Text is rasterised at the pixels it covers on screen, so it stays sharp when scaled up.
    if (mapping.viewport().width > 0)
        eng::FontService::instance().setRasterScale(float(mapping.viewport().width) /
                                                    kDesign.width);
}

// Fires a callback only when the combined state flips. Losing focus and then being minimised calls
// didEnterBackground once; restoring the window while focus is still lost calls nothing, and the
// later focus gain calls willEnterForeground.
void DesktopApp::setBackground(bool focusLost, bool minimised) {
    bool was = inBackground();
    focusLost_ = focusLost;
    minimised_ = minimised;
    bool now = inBackground();
    if (was == now) return;
    if (now) {
        // Touches end before the application is told, as their release may never reach this
        // window.
        input_.cancelTouches();
        if (lifecycle().didEnterBackground) lifecycle().didEnterBackground();
    } else if (lifecycle().willEnterForeground) {
        lifecycle().willEnterForeground();
    }
}

void DesktopApp::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateView();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setBackground(true, minimised_);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setBackground(false, minimised_);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            setBackground(focusLost_, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            setBackground(focusLost_, false);
            break;
        default:
            break;
    }
}

bool DesktopApp::frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit_ = true;
        if (event.type == SDL_WINDOWEVENT) handleWindowEvent(event.window);
        if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F3 &&
            !event.key.repeat)
            stats_->toggleShown();
        input_.handle(event);
    }
    if (quit_) return false;
    input_.syncTextInput();

    eng::Director& director = eng::Director::instance();
    uint64_t now = SDL_GetPerformanceCounter();
    double elapsed = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    // A run of a fixed frame count (screenshots, tests) steps exactly once a frame, so what it
    // shows does not depend on how fast the machine is.
    int steps = options_.frames > 0 ? 1 : clock_.advance(elapsed);
    // There may be no step due, on a display faster than 60 Hz, or several after a slow frame. The
    // end check skips the remaining steps once one of them ends the director.
    for (int i = 0; i < steps && !director.hasEnded(); ++i) {
        input_.beforeStep();
        if (beforeStep_) beforeStep_();
        director.tick(float(clock_.step()));
    }
    if (director.hasEnded()) return false;

    ++framesShown_;
    bool last = options_.frames > 0 && framesShown_ >= options_.frames;
    // The last frame of a counted run is drawn even while minimised, so a requested screenshot has
    // a picture to read.
    if (!minimised_ || last) {
        director.drawScene();
        double drawn = seconds(SDL_GetPerformanceCounter());
        // The time counts from before the logic steps, so it covers them as well as the drawing,
        // in milliseconds.
        stats_->frameDrawn((drawn - seconds(now)) * 1000, drawn);
        // Read before the swap, after which the back buffer's contents are undefined.
        if (last && !options_.screenshotFile.empty()) writeScreenshot();
        window_->swap();
        if (options_.firstFrameClock && framesShown_ == 1) eng::printFirstFrameClock();
    }
    // Without working vsync (or while minimised) keep to the display's rate instead of spinning.
    if (options_.frames == 0 && (!window_->hasVsync() || minimised_)) {
        double period = 1.0 / window_->refreshRate();
        double spent = double(SDL_GetPerformanceCounter() - now) / SDL_GetPerformanceFrequency();
        // At 60 Hz the period is 16.67 ms; after 5 ms of work the delay is 11 ms, as the cast
        // drops the fraction.
        if (spent < period) SDL_Delay(Uint32((period - spent) * 1000));
    }
    return !last;
}

void DesktopApp::writeScreenshot() {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    if (writePng(options_.screenshotFile, w, h, renderer_->readPixels())) {
        eng::log::line("desktop: screenshot written to " + options_.screenshotFile);
    } else {
        screenshotFailed_ = true;
    }
}

int DesktopApp::run() {
    while (frame()) {
    }
    return screenshotFailed_ ? 1 : 0;
}

}  // namespace desktop
