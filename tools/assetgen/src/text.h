// Text rasterised with FreeType from the DejaVu fonts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace assetgen {

enum class Weight { Regular, Bold };

// One rendered glyph: an 8-bit coverage bitmap and its metrics in pixels.
struct Glyph {
    int width = 0, height = 0;
    int left = 0, top = 0;  // bitmap offset from the pen position; top is above the baseline
    int advance = 0;
    std::vector<unsigned char> coverage;
};

struct TextStyle {
    float size = 14;  // pixel size
    Weight weight = Weight::Bold;
    Rgba colour{1, 1, 1, 1};
    Rgba outline{0, 0, 0, 0};  // drawn around the glyphs when its alpha is above 0
    float outlineWidth = 1.5f;
    Rgba shadow{0, 0, 0, 0};  // drawn one pixel down and right when its alpha is above 0
};

class Fonts {
  public:
    explicit Fonts(const std::string& fontDir);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    Glyph glyph(char32_t c, float size, Weight w) const;
    int ascender(float size, Weight w) const;  // pixels above the baseline
    int lineHeight(float size, Weight w) const;
    float textWidth(std::string_view text, float size, Weight w) const;

    // Draws text centred on (cx, cy) in pixel space (the canvas transform is ignored).
    void drawCentred(Canvas& c, std::string_view text, float cx, float cy,
                     const TextStyle& s) const;
    // Draws text with its left end at x and its vertical middle at cy.
    void drawLeft(Canvas& c, std::string_view text, float x, float cy, const TextStyle& s) const;
    // Largest size not above `size` at which the text fits into `width` pixels.
    float fitSize(std::string_view text, float size, float width, Weight w) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace assetgen
