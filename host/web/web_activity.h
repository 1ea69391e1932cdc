#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "online/NativeActivity.h"

namespace web {

// The page's stand-in for the phone's activity: every method the game calls on its Java
// activity, by the same names and signatures. URL requests are the browser's fetch (any failure
// gives the empty text); the web view is an iframe over the canvas at the panel's rectangle,
// whose answer is read from the page it shows. Answers reach the game on the engine's thread at
// the start of a frame. Banner calls are logged and draw nothing; vibration is the browser's.
// While it lives it is the Java bridge's runtime.
class WebActivity : public NativeActivity {
  public:
    // `toPage` turns a rectangle in design units into the page's CSS pixels (x, y from the
    // canvas's top left, width, height).
    using PageRect = std::function<eng::Rect(const eng::Rect& design)>;

    explicit WebActivity(PageRect toPage);
    ~WebActivity() override;
    static WebActivity* current();

    // The browser's answer to request `id` arrived (for a web view, the page it shows).
    void answered(int32_t id, std::string text, bool webView);
    // The canvas moved or changed size: the web view follows.
    void placeWebView();

  private:
    void defineMethods();
    void frame();

    PageRect toPage_;
    std::set<int32_t> webViews_;  // requests that are web views
    std::vector<std::pair<int32_t, std::string>> arrived_;
    std::optional<eng::Rect> webViewRect_;  // in design units, origin bottom left
};

}  // namespace web
