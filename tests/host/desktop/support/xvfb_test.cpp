#include "xvfb_test.h"

#include <unistd.h>

#include <cstdlib>

namespace desktop::test {

void XvfbTest::SetUp() {
    if (!Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    std::string error;
    ASSERT_TRUE(xvfb_.start(error)) << error;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    tempDir_ = std::filesystem::temp_directory_path() /
               ("tumbleport-desktop-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(tempDir_);
}

void XvfbTest::TearDown() {
    xvfb_.stop();
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_);
}

}  // namespace desktop::test

// Mesa, X11 and SDL keep some allocations until the process ends; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11\nleak:libxcb\nleak:libGLX\nleak:libEGL\nleak:libGL\nleak:libgallium\n"
           "leak:swrast_dri\nleak:libLLVM\nleak:libSDL2\nleak:libdbus\nleak:libasound\n"
           "leak:libglapi\nleak:libpulse\n";
}
