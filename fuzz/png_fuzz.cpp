// PNG decoding on arbitrary bytes: a decoded image has a size within the limits and exactly
// width x height RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!eng::decodePng(std::vector<uint8_t>(data, data + size), width, height, rgba)) return 0;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        rgba.size() != size_t(width) * size_t(height) * 4)
        __builtin_trap();
    return 0;
}
