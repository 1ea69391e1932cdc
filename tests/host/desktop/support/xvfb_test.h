#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "xvfb.h"

namespace desktop::test {

// A test that needs a display: starts its own Xvfb (and SDL's dummy audio driver, as there may
// be no sound card), and skips only when Xvfb is not installed at all.
class XvfbTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    const std::filesystem::path& tempDir() const { return tempDir_; }

  private:
    Xvfb xvfb_;
    std::filesystem::path tempDir_;
};

}  // namespace desktop::test
