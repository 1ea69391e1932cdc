/*
 * Packs a picture of four bytes a pixel down to three and writes it through libpng's simplified
 * API.
 */
#include "screenshot.h"

#include <png.h>

#include <cstring>

#include "engine/log.h"

namespace desktop {

bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening to size_t before multiplying keeps large sizes from overflowing int. A buffer
    // longer than needed passes, and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        eng::log::line("screenshot: no picture to write");
        return false;
    }
    // The framebuffer's alpha says nothing about what the window shows: write RGB.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    png_image image;
    // The simplified API wants the structure zeroed and its version set before the call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 means rows packed without padding, as rgb is.
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr)) {
        eng::log::line("screenshot: cannot write " + file + ": " + image.message);
        return false;
    }
    return true;
}

}  // namespace desktop
