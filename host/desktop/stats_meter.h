#pragma once

#include <optional>
#include <string>

#include "engine/gl_renderer.h"

namespace desktop {

// Gathers what each drawn frame cost and sums it up once a second:
// "stats: draw_calls=N quads=N uploads=N frame_ms=X.XX fps=Y.Y", per-frame averages over that
// second (frame_ms is the time spent in update + draw, without the buffer swap).
class StatsMeter {
  public:
    // One drawn frame that ended at `nowSeconds` (any steady clock); the summary line when a
    // second or more has passed since the first frame of the period.
    std::optional<std::string> addFrame(const eng::RenderStats& stats, double frameMs,
                                        double nowSeconds);

  private:
    std::optional<double> periodStart_;
    unsigned frames_ = 0;
    double drawCalls_ = 0, quads_ = 0, uploads_ = 0, frameMs_ = 0;
};

}  // namespace desktop
