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

    // Adds the figures (when shown) over everything else, then hands the frame on.
    void submit(eng::FrameBuffer& frame) override;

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
