#pragma once

#include <memory>

#include "engine/gl_renderer.h"
#include "frame_clock.h"
#include "game_sections.h"
#include "page_options.h"
#include "store_sync.h"
#include "web_activity.h"
#include "web_input.h"

class GameApplication;

namespace bot {
class Autopilot;
}

namespace web {

// The game in the page: the application on a WebGL canvas that follows the window's size and
// pixel ratio, driven by the browser's animation frames at 60 logic steps a second, with the
// page's input, Web Audio, the store kept in IndexedDB and the browser's fetch and iframe.
class WebApp {
  public:
    explicit WebApp(PageOptions options);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Opens WebGL on the canvas and starts the application; false, with a log line, when the
    // browser has no usable WebGL.
    bool start();
    // One animation frame at `millis` (the page's clock); false once the game has ended.
    bool frame(double millis);
    // The state dump of the running game, as the runner writes it (for tests and bug reports;
    // its "java" section is empty: the page's activity keeps no record of its calls).
    std::string stateJson() const;

  private:
    bool openGl();
    void updateView();
    void setBackground(bool hidden);
    void placeTextInput();

    PageOptions options_;
    std::unique_ptr<eng::GlRenderer> renderer_;
    std::unique_ptr<WebInput> input_;
    std::unique_ptr<WebActivity> activity_;
    std::unique_ptr<GameApplication> game_;
    std::unique_ptr<bot::Autopilot> autopilot_;
    hostcommon::FixedStepClock clock_;
    StoreSync storeSync_;
    double lastMillis_ = -1;
    int cssWidth_ = 0, cssHeight_ = 0;
    double pixelRatio_ = 0;
    bool hidden_ = false;
    bool contextLost_ = false;
    bool drawnOnce_ = false;
    std::vector<headless::Section> sections_;
};

}  // namespace web
