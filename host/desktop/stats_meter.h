#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/gl_renderer.h"

namespace desktop {

// Gathers what each drawn frame cost and sums it up once a second:
// "stats: draw_calls=N quads=N uploads=N frame_ms=X.XX fps=Y.Y texture_mib=T.T rss_mib=R.R",
// per-frame averages over that second (frame_ms is the time spent in update + draw, without the
// buffer swap), then the pixels held in GL textures and the process's resident memory at its end.
class StatsMeter {
  public:
    // `residentMib` tells the process's resident memory (by default from /proc/self/statm).
    explicit StatsMeter(std::function<double()> residentMib = readResidentMib);
    static double readResidentMib();

    // One drawn frame that ended at `nowSeconds` (any steady clock); the summary line when a
    // second or more has passed since the first frame of the period.
    std::optional<std::string> addFrame(const eng::RenderStats& stats, double frameMs,
                                        double nowSeconds);

  private:
    void startPeriod(double at);

    std::function<double()> residentMib_;
    std::optional<double> periodStart_;
    unsigned frames_ = 0;
    double drawCalls_ = 0, quads_ = 0, uploads_ = 0, frameMs_ = 0;
};

}  // namespace desktop
