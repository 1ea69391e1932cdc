#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "page_panel.h"
#include "save_notice.h"

namespace desktop {

// What the desktop activity shows over the game, as the phone's own views would: the web-view
// panel, the advertising banner's placeholder (when the ad slot is shown) and short notices. It
// stays on top of whichever scene runs, and it shakes the running scene for a vibration.
class ActivityOverlay {
  public:
    static constexpr int kZOrder = 1 << 20;
    static constexpr int kNoticeFrames = 120;
    // Horizontal offsets of the running scene, one a frame, for a vibration.
    static constexpr float kShake[] = {3, -3, 3, -3, 2, -2, 2, -2, 1, -1, 1, -1};

    ActivityOverlay();
    ~ActivityOverlay();
    ActivityOverlay(const ActivityOverlay&) = delete;
    ActivityOverlay& operator=(const ActivityOverlay&) = delete;

    // A panel at `placement` (design units) that says it is loading until its page arrives.
    void openWebView(const eng::Rect& placement);
    // Lays the page out in the panel (see PagePanel); a page that failed says so.
    void setWebViewPage(const std::string& page);
    void setWebViewVisible(bool visible);
    void closeWebView();
    void setBannerVisible(bool visible);
    void showNotice(const std::string& text);
    // The progress of the game cannot be saved: told until the player dismisses it.
    void showSaveProblem(const std::string& reason);
    void shake();

    // Once a frame: keeps the overlay in the running scene, runs the shake and the notice down.
    void frame();

    eng::Node* root() const { return root_.get(); }
    eng::ColorLayer* webView() const { return webView_.get(); }
    // What the panel shows, as PagePanel::text(); empty without a panel.
    std::string webViewText() const { return webViewPage_ ? webViewPage_->text() : ""; }
    PagePanel* webViewPage() const { return webViewPage_.get(); }
    eng::ColorLayer* banner() const { return banner_.get(); }
    eng::Label* notice() const { return notice_.get(); }
    SaveNotice* saveNotice() const { return saveNotice_.get(); }
    bool isShaking() const { return shaken_ != nullptr; }

  private:
    void stepShake();

    eng::Ptr<eng::Node> root_;
    eng::Ptr<eng::ColorLayer> webView_;
    eng::Size webViewBox() const;
    void showInWebView(eng::Ptr<PagePanel> page);

    eng::Ptr<PagePanel> webViewPage_;
    eng::Ptr<eng::ColorLayer> banner_;
    eng::Ptr<eng::Label> notice_;
    eng::Ptr<SaveNotice> saveNotice_;
    int noticeFramesLeft_ = 0;
    eng::Ptr<eng::Scene> shaken_;
    eng::Vec2 shakeOrigin_;
    size_t shakeFrame_ = 0;
};

}  // namespace desktop
