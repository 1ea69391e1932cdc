/*
 * Shows render figures in a panel over the game and can print them as well. frameDrawn feeds each
 * frame's statistics to the meter and passes on a line when one is due; submit draws the panel
 * into the frame, if shown, before the renderer gets it.
 */
#include "stats_display.h"

#include <cstdio>

namespace desktop {
namespace {

constexpr float kFontSize = 8;
constexpr float kMargin = 2;
constexpr eng::Vec2 kTopLeft{2, 318};  // design units, over the game's top left corner

}  // namespace

StatsDisplay::StatsDisplay(eng::GlRenderer& gl, bool printLines)
    : gl_(&gl),
      printLines_(printLines),
      panel_(eng::ColorLayer::create({0, 0, 0, 170}, {0, 0})),
      label_(eng::Label::create("", "", kFontSize)) {
    label_->setAnchorPoint({0, 0});
    label_->setPosition(kMargin, kMargin);
    panel_->addChild(label_.get());
    show("stats: waiting for the first second");
}

void StatsDisplay::show(const std::string& figures) {
    label_->setString(figures);
    // Measured after the new text is set, so the panel fits it.
    eng::Size text = label_->contentSize();
    panel_->setContentSize({text.width + 2 * kMargin, text.height + 2 * kMargin});
    // A layer ignores its anchor for its position: place its bottom left corner by hand.
    panel_->setPosition(kTopLeft.x, kTopLeft.y - panel_->contentSize().height);
}

void StatsDisplay::frameDrawn(double frameMs, double nowSeconds) {
    auto line = meter_.addFrame(gl_->lastFrameStats(), frameMs, nowSeconds);
    if (!line) return;
    if (printLines_) {
        std::fputs((*line + "\n").c_str(), stdout);
        // Flushed so that a reader on a pipe gets each line at once.
        std::fflush(stdout);
    }
    show(*line);
}

void StatsDisplay::submit(eng::FrameBuffer& frame) {
    if (shown_) {
        // A scissor left by the game's drawing would clip the panel.
        frame.setScissor(std::nullopt);
        eng::RenderContext ctx(frame);
        panel_->visit(ctx);
    }
    gl_->submit(frame);
}

}  // namespace desktop
