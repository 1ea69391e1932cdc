/*
 * Gives each test its own display, the dummy audio driver and a temporary directory named after
 * the process id; tempDir_ stays empty when SetUp skips or fails before it, and TearDown then
 * removes nothing.
 */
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
