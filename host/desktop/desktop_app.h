#pragma once

#include <SDL_events.h>

#include <functional>
#include <memory>
#include <utility>

#include "engine/gl_renderer.h"
#include "engine/scene.h"
#include "frame_clock.h"
#include "gl_window.h"
#include "input_router.h"
#include "options.h"
#include "stats_display.h"

namespace desktop {

// The desktop program: a window with the engine's scenes in it, fed by the mouse, fingers and
// keyboard, at 60 logic steps a second whatever the display's rate.
class DesktopApp {
  public:
    explicit DesktopApp(Options options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Sets up the engine (seed, store, language, audio), opens the window and the renderer and
    // runs `firstScene` (a factory that runs its own first scene returns null). False, with a log
    // line, when there is no display or no usable GL.
    bool start(const std::function<eng::Ptr<eng::Scene>()>& firstScene);
    // Runs frames until the window closes, the director ends or the frame count is reached;
    // the process's exit status.
    int run();
    // One display frame: input, the logic steps due, drawing, the screenshot when due, swap.
    // False once the program should quit.
    bool frame();

    // Runs `hook` before every logic step, after the step's input (the autopilot's turn).
    void setBeforeStep(std::function<void()> hook) { beforeStep_ = std::move(hook); }

    GlWindow& window() { return *window_; }
    eng::GlRenderer& renderer() { return *renderer_; }
    InputRouter& input() { return input_; }
    bool inBackground() const { return focusLost_ || minimised_; }
    bool screenshotFailed() const { return screenshotFailed_; }

  private:
    void handleWindowEvent(const SDL_WindowEvent& e);
    void setBackground(bool focusLost, bool minimised);
    void updateView();
    void writeScreenshot();

    Options options_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<eng::GlRenderer> renderer_;
    std::unique_ptr<StatsDisplay> stats_;  // between the director and the renderer
    InputRouter input_;
    hostcommon::FixedStepClock clock_;
    uint64_t lastCounter_ = 0;
    int framesShown_ = 0;
    bool quit_ = false;
    bool focusLost_ = false, minimised_ = false;
    bool screenshotFailed_ = false;
    bool sdlStarted_ = false;
    std::function<void()> beforeStep_;
};

}  // namespace desktop
