#pragma once

#include <chrono>
#include <cstdio>

namespace eng {

// Prints the monotonic clock (CLOCK_MONOTONIC) on standard error as "first frame: clock=SECONDS".
// A host calls it at the end of its first frame, so a launcher that read the same clock just
// before it started the process gets the time from process start to the first frame.
inline void printFirstFrameClock() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "first frame: clock=%.6f\n", std::chrono::duration<double>(now).count());
    std::fflush(stderr);
}

}  // namespace eng
