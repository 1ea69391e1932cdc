#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// Writes RGBA rows (from the top) as an opaque PNG; false, with a log line, on failure.
bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace desktop
