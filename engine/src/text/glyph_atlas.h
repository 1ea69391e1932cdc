#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/texture.h"

namespace eng {

// Packs glyph bitmaps into rows of one texture, after a small square of full coverage (its
// white spot). The width is fixed and the height only grows,
// so rectangles handed out stay valid until `clear`. Pixels are gathered in a staging copy and
// reach the texture in one replacement when it is next asked for.
class GlyphAtlas {
  public:
    static constexpr int kWidth = 1024;
    static constexpr int kInitialHeight = 64;
    static constexpr int kMaxHeight = 2048;

    GlyphAtlas();

    // Copies an 8-bit coverage bitmap in; nothing when there is no room left.
    std::optional<Rect> add(int width, int height, const uint8_t* coverage, int pitch);
    // Drops every glyph (the texture stays the same object).
    void clear();
    // The texture, with every glyph added so far.
    Texture* texture();

  private:
    bool reserve(int width, int height, int& x, int& y);
    void addWhiteSpot();
    void growTo(int height);

    Ptr<Texture> texture_;
    std::vector<uint8_t> staging_;  // empty while the texture holds the current pixels
    int height_ = kInitialHeight;
    int rowX_ = 0, rowY_ = 0, rowHeight_ = 0;
};

}  // namespace eng
