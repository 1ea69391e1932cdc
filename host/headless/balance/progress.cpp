/*
 * Counts finished runs and redraws one status line on standard error, which runDone rewrites in
 * place and finish ends with a newline. The rate is the average since construction, and the time
 * left assumes that the remaining runs go at that rate.
 */
#include "progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace balance {

// Rounds before it picks the unit, so 59.6 gives "1m 00s" and not "60 s"; 3725 gives "1h 02m".
std::string durationText(double seconds) {
    long s = std::lround(seconds);
    char buf[48];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ldh %02ldm", s / 3600, s / 60 % 60);
    else if (s >= 60)
        std::snprintf(buf, sizeof buf, "%ldm %02lds", s / 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld s", s);
    return buf;
}

Progress::Progress(size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}

std::string Progress::line(size_t done, size_t total, size_t failed, double seconds) {
    std::string text = std::to_string(done) + "/" + std::to_string(total) + " runs";
    if (failed > 0) text += ", " + std::to_string(failed) + " failed";
    if (done > 0 && seconds > 0) {
        double rate = double(done) / seconds;
        char buf[32];
        std::snprintf(buf, sizeof buf, ", %.1f runs/s", rate);
        text += buf;
        // `done` must not exceed `total`, or the unsigned difference wraps. With 12 of 40 done in
        // 4 s, 28 / 3.0 gives "9 s left".
        text += ", " + durationText(double(total - done) / rate) + " left";
    }
    return text;
}

void Progress::runDone(bool failed) {
    ++done_;
    if (failed) ++failed_;
    if (!shown_) return;
    Clock::time_point now = Clock::now();
    // A few updates a second are enough, and the last one always shows.
    if (done_ < total_ && now - lastShown_ < std::chrono::milliseconds(200)) return;
    lastShown_ = now;
    double seconds = std::chrono::duration<double>(now - start_).count();
    // The escape at the end clears what a longer earlier line left behind.
    std::fprintf(stderr, "\rbalance: %s\033[K", line(done_, total_, failed_, seconds).c_str());
    std::fflush(stderr);
}

void Progress::finish() {
    if (shown_ && done_ > 0) std::fputs("\n", stderr);
}

}  // namespace balance
