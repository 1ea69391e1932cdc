/*
 * Places bitmaps left to right in rows and opens a new row below when the current one is full,
 * doubling the height up to its limit as rows need it. New pixels go to a CPU copy, loaded from
 * the texture when it is empty. `texture()` uploads that copy and empties it, so later additions
 * start again from the texture's own pixels.
 */
#include "text/glyph_atlas.h"

#include <algorithm>

namespace eng {
namespace {

// Empty space between glyphs, so that filtering never bleeds a neighbour in.
constexpr int kPadding = 1;

std::vector<uint8_t> blank(int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    // White everywhere, coverage only in alpha: tinting by the quad colour gives coloured text.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    return rgba;
}

}  // namespace

GlyphAtlas::GlyphAtlas()
    : texture_(
          make<Texture>("(glyph atlas)", kWidth, kInitialHeight, blank(kWidth, kInitialHeight))) {
    addWhiteSpot();
}

void GlyphAtlas::addWhiteSpot() {
    // Full coverage of white: colour fills drawn between texts sample it and join their batch.
    constexpr int kSize = 4;
    const uint8_t full[kSize * kSize] = {255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 255, 255, 255, 255, 255, 255};
    // Both callers start with the cursor at the origin, so the spot covers (1, 1) to (5, 5) and
    // its centre (3, 3) lies two texels from every edge.
    if (auto spot = add(kSize, kSize, full, kSize))
        texture_->setWhiteSpot({spot->midX(), spot->midY()});
}

bool GlyphAtlas::reserve(int width, int height, int& x, int& y) {
    if (width + kPadding > kWidth || height + kPadding > kMaxHeight) return false;
    // With `rowX_` at 1000, a glyph 30 wide would need 1031 of 1024 columns, so it opens a new
    // row.
    if (rowX_ + width + kPadding > kWidth) {
        rowY_ += rowHeight_;
        rowX_ = 0;
        rowHeight_ = 0;
    }
    int needed = rowY_ + std::max(rowHeight_, height + kPadding);
    if (needed > kMaxHeight) return false;
    if (needed > height_) {
        int grown = height_;
        while (grown < needed) grown *= 2;
        growTo(std::min(grown, kMaxHeight));
    }
    x = rowX_ + kPadding;
    y = rowY_ + kPadding;
    rowX_ += width + kPadding;
    rowHeight_ = std::max(rowHeight_, height + kPadding);
    return true;
}

void GlyphAtlas::growTo(int height) {
    if (staging_.empty()) staging_ = texture_->pixels();
    std::vector<uint8_t> grown = blank(kWidth, height);
    // The width is fixed, so the old rows are a prefix of the taller buffer and no glyph moves.
    std::copy(staging_.begin(), staging_.end(), grown.begin());
    staging_ = std::move(grown);
    height_ = height;
}

std::optional<Rect> GlyphAtlas::add(int width, int height, const uint8_t* coverage, int pitch) {
    int x = 0, y = 0;
    if (!reserve(width, height, x, y)) return std::nullopt;
    if (staging_.empty()) staging_ = texture_->pixels();
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = coverage + ptrdiff_t(row) * pitch;
        uint8_t* dst = staging_.data() + (size_t(y + row) * kWidth + x) * 4;
        for (int col = 0; col < width; ++col) dst[col * 4 + 3] = src[col];
    }
    return Rect(float(x), float(y), float(width), float(height));
}

void GlyphAtlas::clear() {
    // Filling the copy here also keeps `add` from reloading the old glyphs out of the texture.
    staging_ = blank(kWidth, kInitialHeight);
    height_ = kInitialHeight;
    rowX_ = rowY_ = rowHeight_ = 0;
    addWhiteSpot();
}

Texture* GlyphAtlas::texture() {
    if (!staging_.empty()) texture_->replacePixels(kWidth, height_, std::move(staging_));
    // A moved-from vector has no guaranteed content; this makes it surely empty.
    staging_.clear();
    return texture_.get();
}

}  // namespace eng
