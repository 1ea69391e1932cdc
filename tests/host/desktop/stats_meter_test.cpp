#include "stats_meter.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

eng::RenderStats figures(unsigned drawCalls, unsigned quads, unsigned uploads) {
    eng::RenderStats s;
    s.drawCalls = drawCalls;
    s.quads = quads;
    s.textureUploads = uploads;
    s.textureBytes = 16u << 20;
    return s;
}

// Frames at 64 a second (binary fractions, so the second ends exactly), alternating in cost; the
// line sums up the second that has passed.
TEST(StatsMeter, OnceASecondTheLineGivesPerFrameAverages) {
    double resident = 20.25;
    StatsMeter meter([&] { return resident; });
    EXPECT_FALSE(meter.addFrame(figures(99, 99, 99), 99, 10.0))
        << "the first frame starts the clock";
    std::optional<std::string> line;
    for (int i = 1; i <= 64; ++i) {
        ASSERT_FALSE(line) << "a line before a second had passed, at frame " << i;
        bool odd = i % 2;
        line = meter.addFrame(odd ? figures(6, 300, 2) : figures(8, 500, 0), odd ? 1.0 : 2.0,
                              10.0 + i / 64.0);
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "stats: draw_calls=7 quads=400 uploads=1 frame_ms=1.50 fps=64.0 texture_mib=16.0 "
              "rss_mib=20.2");

    // The next second starts afresh, from where the last one ended.
    resident = 31;
    std::optional<std::string> next;
    for (int i = 1; i <= 32 && !next; ++i)
        next = meter.addFrame(figures(3, 3, 0), 0.25, 11.0 + i / 32.0);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next,
              "stats: draw_calls=3 quads=3 uploads=0 frame_ms=0.25 fps=32.0 texture_mib=16.0 "
              "rss_mib=31.0");
}

}  // namespace
}  // namespace desktop
