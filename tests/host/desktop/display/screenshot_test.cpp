#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/texture.h"
#include "support/xvfb_test.h"

extern char** environ;

namespace desktop::test {
namespace {

// Runs the desktop program with `args`; its exit status, or -1.
int runProgram(const std::vector<std::string>& args) {
    std::vector<std::string> all{TP_DESKTOP_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + x) * 4]; }
    bool black(int x, int y) const {
        const uint8_t* p = at(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
    // Whether every pixel of the rectangle [x0, x1) x [y0, y1) is black.
    bool allBlack(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!black(x, y)) return false;
        return true;
    }
};

bool readPicture(const std::string& file, Picture& picture) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return eng::decodePng(bytes, picture.width, picture.height, picture.rgba);
}

using ScreenshotTest = XvfbTest;

// The title in windows of three shapes: the design's own (no bars), wider (bars left and
// right) and taller (bars above and below), on desktop GL and on OpenGL ES.
TEST_F(ScreenshotTest, TheTitleFillsTheViewAndTheBarsAreBlack) {
    const struct {
        const char* window;
        bool gles;
        int viewX, viewY, viewW, viewH;
    } cases[] = {
        {"960x640", false, 0, 0, 960, 640},
        {"1000x500", false, 125, 0, 750, 500},
        {"600x600", true, 0, 100, 600, 400},
    };
    for (const auto& c : cases) {
        std::string name = std::string(c.window) + (c.gles ? " OpenGL ES" : " desktop GL");
        std::string file = (tempDir() / (std::string(c.window) + ".png")).string();
        std::vector<std::string> args{"--screenshot", file,     "--frames",        "20",
                                      "--window",     c.window, "--seed",          "7",
                                      "--mute",       "--data", tempDir().string()};
        if (c.gles) args.push_back("--gles");
        ASSERT_EQ(runProgram(args), 0) << name;
        Picture p;
        ASSERT_TRUE(readPicture(file, p)) << name;
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(c.window, "%dx%d", &w, &h), 2);
        ASSERT_EQ(p.width, w) << name;
        ASSERT_EQ(p.height, h) << name;

        // Bars: black to the view's edge, and the view's first row and column are not.
        int right = c.viewX + c.viewW, bottom = c.viewY + c.viewH;
        EXPECT_TRUE(p.allBlack(0, 0, w, c.viewY)) << name << ": top bar";
        EXPECT_TRUE(p.allBlack(0, bottom, w, h)) << name << ": bottom bar";
        EXPECT_TRUE(p.allBlack(0, 0, c.viewX, h)) << name << ": left bar";
        EXPECT_TRUE(p.allBlack(right, 0, w, h)) << name << ": right bar";
        EXPECT_FALSE(p.allBlack(c.viewX, c.viewY, right, c.viewY + 1)) << name << ": view's top";
        EXPECT_FALSE(p.allBlack(c.viewX, c.viewY, c.viewX + 1, bottom)) << name << ": view's left";

        // Not blank: the view shows pictures, many colours, mostly not black.
        std::set<uint32_t> colours;
        size_t lit = 0;
        for (int y = c.viewY; y < bottom; ++y) {
            for (int x = c.viewX; x < right; ++x) {
                const uint8_t* px = p.at(x, y);
                colours.insert(uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2]);
                lit += !p.black(x, y);
            }
        }
        EXPECT_GE(colours.size(), 200u) << name;
        EXPECT_GE(lit, size_t(c.viewW) * size_t(c.viewH) / 2) << name;
    }
}

TEST_F(ScreenshotTest, AnUnwritableScreenshotFailsTheRun) {
    std::string file = (tempDir() / "missing-folder" / "shot.png").string();
    EXPECT_EQ(runProgram({"--screenshot", file, "--mute", "--data", tempDir().string()}), 1);
}

using EmbeddedServerTest = XvfbTest;

// Without --server the program serves its own score server, whose database lands in the data
// folder; with --server it leaves that to the server named.
TEST_F(EmbeddedServerTest, StartsInProcessUnlessAServerIsNamed) {
    std::filesystem::path own = tempDir() / "own", named = tempDir() / "named";
    EXPECT_EQ(runProgram({"--frames", "5", "--mute", "--data", own.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(own / "scores.db"));
    EXPECT_EQ(runProgram({"--frames", "5", "--mute", "--data", named.string(), "--server",
                          "http://127.0.0.1:9/"}),
              0);
    EXPECT_FALSE(std::filesystem::exists(named / "scores.db"));
}

TEST(DesktopProgram, AWrongCommandLineIsRefused) {
    EXPECT_EQ(runProgram({"--window", "wide"}), 2);
    EXPECT_EQ(runProgram({"--frames"}), 2);
    EXPECT_EQ(runProgram({"--help"}), 0);
}

}  // namespace
}  // namespace desktop::test
