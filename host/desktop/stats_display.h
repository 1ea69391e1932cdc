#pragma once

#include <string>

#include "engine/gl_renderer.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "stats_meter.h"

namespace desktop {

// The render statistics of the desktop program: once a second the summary line on standard
// output (when asked for with --stats), and the same figures drawn in the top left corner over
// the game while shown (F3 toggles them). It sits between the director and the GL renderer and
// passes every quad through.
class StatsDisplay : public eng::Renderer {
  public:
    StatsDisplay(eng::GlRenderer& gl, bool printLines);

    void toggleShown() { shown_ = !shown_; }
    bool shown() const { return shown_; }
    // After each drawn frame: the CPU time of its update and draw, and when it ended (seconds of
    // a steady clock).
    void frameDrawn(double frameMs, double nowSeconds);

    void beginFrame(eng::Size designSize) override { gl_->beginFrame(designSize); }
    void drawQuad(const eng::QuadCommand& quad) override { gl_->drawQuad(quad); }
    void setScissor(const std::optional<eng::Rect>& worldRect) override {
        gl_->setScissor(worldRect);
    }
    // Draws the figures (when shown) over everything else, then ends the frame.
    void endFrame() override;

  private:
    void show(const std::string& figures);

    eng::GlRenderer* gl_;
    bool printLines_;
    bool shown_ = false;
    StatsMeter meter_;
    eng::Ptr<eng::ColorLayer> panel_;
    eng::Ptr<eng::Label> label_;
};

}  // namespace desktop
