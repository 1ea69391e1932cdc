/*
 * Draws panels and notices over the game by keeping one root node attached to whichever scene is
 * running. Calls from outside change the nodes under that root or arm a timer; frame() then moves
 * the root to the current scene, counts the short notice down and advances the shake. The shake
 * moves the scene itself, so its resting position is kept and put back when the shake ends, when
 * it passes to another scene or when the overlay is destroyed.
 */
#include "activity_overlay.h"

#include <iterator>

#include "engine/director.h"

namespace desktop {
namespace {

constexpr eng::Color4 kPanelColour{16, 22, 40, 235};
constexpr eng::Color4 kBannerColour{60, 60, 70, 230};
constexpr float kPanelMargin = 5;
constexpr eng::Size kBannerSize{320, 30};

}  // namespace

ActivityOverlay::ActivityOverlay() : root_(eng::Node::create()) {
    banner_ = eng::ColorLayer::create(kBannerColour, kBannerSize);
    float width = eng::Director::instance().designSize().width;
    banner_->setPosition((width - kBannerSize.width) / 2, 0);
    auto caption = eng::Label::create("Advertisement (placeholder)", "", 12);
    caption->setPosition(kBannerSize.width / 2, kBannerSize.height / 2);
    banner_->addChild(caption.get());
    banner_->setVisible(false);
    root_->addChild(banner_.get(), 1);

    notice_ = eng::Label::create("", "", 14);
    notice_->setPosition(width / 2, eng::Director::instance().designSize().height - 20);
    notice_->setVisible(false);
    root_->addChild(notice_.get(), 2);

    saveNotice_ = SaveNotice::create();
    root_->addChild(saveNotice_.get(), 3);
}

ActivityOverlay::~ActivityOverlay() {
    if (shaken_) shaken_->setPosition(shakeOrigin_);
    root_->removeFromParent();
}

void ActivityOverlay::openWebView(const eng::Rect& placement) {
    closeWebView();
    webView_ = eng::ColorLayer::create(kPanelColour, placement.size);
    webView_->setPosition(placement.origin);
    root_->addChild(webView_.get(), 0);
    showInWebView(PagePanel::message("Loading...", webViewBox()));
}

// Reads webView_ without a check, so a panel must be open. A panel of 200 by 100 leaves 190 by 90
// for the page, 5 on each side.
eng::Size ActivityOverlay::webViewBox() const {
    eng::Size size = webView_->contentSize();
    return {size.width - 2 * kPanelMargin, size.height - 2 * kPanelMargin};
}

void ActivityOverlay::showInWebView(eng::Ptr<PagePanel> page) {
    if (webViewPage_) webViewPage_->removeFromParent();
    webViewPage_ = std::move(page);
    webViewPage_->setPosition(kPanelMargin, kPanelMargin);
    webView_->addChild(webViewPage_.get());
}

void ActivityOverlay::setWebViewPage(const std::string& page) {
    // A page can arrive after its panel was closed; it is then dropped.
    if (!webView_) return;
    if (page.empty())
        showInWebView(PagePanel::message("The page could not be loaded.", webViewBox()));
    else
        showInWebView(PagePanel::create(hostcommon::pageBlocks(page), webViewBox()));
}

void ActivityOverlay::setWebViewVisible(bool visible) {
    if (webView_) webView_->setVisible(visible);
}

void ActivityOverlay::closeWebView() {
    if (!webView_) return;
    webView_->removeFromParent();
    webView_ = nullptr;
    webViewPage_ = nullptr;
}

void ActivityOverlay::setBannerVisible(bool visible) {
    banner_->setVisible(visible);
}

void ActivityOverlay::showNotice(const std::string& text) {
    notice_->setString(text);
    notice_->setVisible(true);
    noticeFramesLeft_ = kNoticeFrames;
}

void ActivityOverlay::showSaveProblem(const std::string& reason) {
    saveNotice_->show(reason);
}

void ActivityOverlay::shake() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return;
    // A second shake of the same scene keeps the first origin, because the scene may be off its
    // resting place just then; only the frame count starts again.
    if (shaken_ != scene) {
        if (shaken_) shaken_->setPosition(shakeOrigin_);
        shaken_ = scene;
        shakeOrigin_ = scene->position();
    }
    shakeFrame_ = 0;
}

void ActivityOverlay::frame() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (scene && root_->parent() != scene) {
        root_->removeFromParent(false);
        scene->addChild(root_.get(), kZOrder);
    }
    // The first test keeps the count from going below zero. A notice hides on the 120th frame
    // after showNotice(), and a newer one starts the count afresh.
    if (noticeFramesLeft_ > 0 && --noticeFramesLeft_ == 0) notice_->setVisible(false);
    stepShake();
}

void ActivityOverlay::stepShake() {
    if (!shaken_) return;
    // The 12 offsets serve 12 frames; the 13th puts the scene back and lets it go.
    if (shakeFrame_ == std::size(kShake)) {
        shaken_->setPosition(shakeOrigin_);
        shaken_ = nullptr;
        return;
    }
    shaken_->setPosition(shakeOrigin_.x + kShake[shakeFrame_++], shakeOrigin_.y);
}

}  // namespace desktop
