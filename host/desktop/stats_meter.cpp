#include "stats_meter.h"

#include <cmath>
#include <cstdio>

namespace desktop {

std::optional<std::string> StatsMeter::addFrame(const eng::RenderStats& stats, double frameMs,
                                                double nowSeconds) {
    // A frame stands for the time since the one before it; the very first only starts the clock.
    if (!periodStart_) {
        periodStart_ = nowSeconds;
        return std::nullopt;
    }
    ++frames_;
    drawCalls_ += stats.drawCalls;
    quads_ += stats.quads;
    uploads_ += stats.textureUploads;
    frameMs_ += frameMs;
    double elapsed = nowSeconds - *periodStart_;
    if (elapsed < 1.0) return std::nullopt;

    double n = frames_;
    char line[160];
    std::snprintf(line, sizeof line,
                  "stats: draw_calls=%ld quads=%ld uploads=%ld frame_ms=%.2f fps=%.1f",
                  std::lround(drawCalls_ / n), std::lround(quads_ / n), std::lround(uploads_ / n),
                  frameMs_ / n, n / elapsed);
    *this = StatsMeter{};
    // The next period begins where this one ended, so no time falls between two periods.
    periodStart_ = nowSeconds;
    return line;
}

}  // namespace desktop
