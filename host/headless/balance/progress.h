#pragma once

// A one-line progress display on standard error, shown only when that is a terminal: runs done
// of the total, failures, the rate and the time left.
#include <chrono>
#include <string>

namespace balance {

class Progress {
  public:
    explicit Progress(size_t total);
    void runDone(bool failed);
    void finish();
    // "12/40 runs, 1 failed, 3.0 runs/s, 9 s left"
    static std::string line(size_t done, size_t total, size_t failed, double seconds);

  private:
    using Clock = std::chrono::steady_clock;
    size_t total_, done_ = 0, failed_ = 0;
    bool shown_;
    Clock::time_point start_ = Clock::now(), lastShown_{};
};

std::string durationText(double seconds);

}  // namespace balance
