#include "stats_meter.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace desktop {

StatsMeter::StatsMeter(std::function<double()> residentMib)
    : residentMib_(std::move(residentMib)) {}

double StatsMeter::readResidentMib() {
    // The second figure of statm is the resident size, in pages.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void StatsMeter::startPeriod(double at) {
    periodStart_ = at;
    frames_ = 0;
    drawCalls_ = quads_ = uploads_ = frameMs_ = 0;
}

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
    char line[200];
    std::snprintf(line, sizeof line,
                  "stats: draw_calls=%ld quads=%ld uploads=%ld frame_ms=%.2f fps=%.1f "
                  "texture_mib=%.1f rss_mib=%.1f",
                  std::lround(drawCalls_ / n), std::lround(quads_ / n), std::lround(uploads_ / n),
                  frameMs_ / n, n / elapsed, double(stats.textureBytes) / (1024.0 * 1024.0),
                  residentMib_());
    // The next period begins where this one ended, so no time falls between two periods.
    startPeriod(nowSeconds);
    return line;
}

}  // namespace desktop
