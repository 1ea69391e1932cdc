#pragma once

#include <chrono>
#include <cstdio>

namespace eng {

// Prints the monotonic clock (CLOCK_MONOTONIC) on standard error as "MOMENT: clock=SECONDS".
// A host prints "first frame" at the end of its first frame, so a launcher that read the same
// clock just before it started the process gets the time from process start to the first frame.
inline void printClock(const char* moment) {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "%s: clock=%.6f\n", moment, std::chrono::duration<double>(now).count());
    std::fflush(stderr);
}
inline void printFirstFrameClock() {
    printClock("first frame");
}

}  // namespace eng
