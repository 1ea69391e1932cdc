/*
 * Shows a warning bar that stays hidden until show() gives it a reason. Touches are enabled from
 * construction, so touchBegan() has to turn them down while the bar is hidden or when they fall
 * outside it; touchEnded() then hides the bar.
 */
#include "save_notice.h"

#include "engine/director.h"

namespace desktop {
namespace {

constexpr eng::Color4 kWarningColour{150, 30, 30, 235};
constexpr float kMargin = 6;
constexpr float kFontSize = 10;

}  // namespace

SaveNotice::SaveNotice() : eng::ColorLayer(kWarningColour, kSize) {
    float height = eng::Director::instance().designSize().height;
    // Y counts from the bottom: with a design height of 320 the bar's lower edge is at 286.
    setPosition(0, height - kSize.height);
    text_ = eng::Label::create("", "", kFontSize,
                               {kSize.width - 2 * kMargin, kSize.height - 2 * kMargin},
                               eng::TextAlignment::Center, eng::VerticalTextAlignment::Center);
    text_->setPosition(kSize.width / 2, kSize.height / 2);
    addChild(text_.get());
    setVisible(false);
    setTouchEnabled(true);
}

void SaveNotice::show(const std::string& reason) {
    text_->setString("progress cannot be saved: " + reason + " (tap to dismiss)");
    setVisible(true);
}

void SaveNotice::registerWithTouchDispatcher() {
    eng::Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
}

bool SaveNotice::holds(eng::Touch* touch) const {
    eng::Vec2 at = touch->location();
    return at.x >= position().x && at.x <= position().x + kSize.width && at.y >= position().y &&
           at.y <= position().y + kSize.height;
}

bool SaveNotice::touchBegan(eng::Touch* touch) {
    return isVisible() && holds(touch);
}

void SaveNotice::touchEnded(eng::Touch* touch) {
    // A finger that slides off the bar before lifting leaves the notice up.
    if (holds(touch)) setVisible(false);
}

}  // namespace desktop
