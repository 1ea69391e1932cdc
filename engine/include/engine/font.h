#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace eng {

// One character of a font: its picture (white, coverage in alpha, on an atlas page of the
// texture cache) and where it stands relative to the pen on the baseline (design units, y up).
struct Glyph {
    Ptr<Texture> picture;  // null for characters with no ink (a space)
    Rect quad;             // the picture's rectangle, relative to the pen
    float advance = 0;
};

// A font face at one size. Characters the face lacks come from a CJK-capable fallback face.
// Metrics are in design units and come from the font files, so they hold headless too.
class Font : public Ref {
  public:
    ~Font() override;

    // The file of the main face; empty when no font file could be opened.
    const std::string& file() const { return file_; }
    float size() const { return size_; }
    // Baseline to the top of a line, and to its bottom (positive).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    // Distance between the baselines of two lines.
    float lineHeight() const { return lineHeight_; }

    // The glyph of a character, rasterised into the atlas when first asked for. The reference
    // stays valid until the next call.
    const Glyph& glyph(char32_t c);
    // Width of the widest line and height of all lines of a UTF-8 text (no wrapping).
    Size measure(std::string_view utf8);

  private:
    friend class FontService;
    struct Faces;
    Font(std::string file, float size, float rasterScale);
    void applyScale(float rasterScale);
    Glyph rasterise(char32_t c);

    std::string file_;
    float size_;
    float rasterScale_ = 1;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::unique_ptr<Faces> faces_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// Fonts by name and size. Their glyphs are pictures on the atlas pages of the director's texture
// cache, so text and pictures are drawn together; when the cache lets its pages go (a purge),
// the glyphs are rasterised again onto the new ones. The default font
// (empty name), "Helvetica", "Arial" and every other name that is not a font file map to the
// system's sans-serif; a name ending in ".ttf", ".otf" or ".ttc" is looked up as a file.
class FontService {
  public:
    static FontService& instance();

    Ptr<Font> font(const std::string& name, float size);
    // The font file a name maps to (empty when the system has no usable font).
    std::string fileFor(const std::string& name);

    // Changes whenever glyphs handed out before should no longer be drawn (the raster scale
    // changed, or the texture cache let its atlas pages go); labels then lay out their text
    // again.
    uint64_t generation();

    // Pixels per design unit that glyphs are rasterised at (1 by default). A host whose window
    // is larger than the design screen raises it for sharp text; metrics stay in design units.
    void setRasterScale(float pixelsPerUnit);
    float rasterScale() const { return rasterScale_; }

  private:
    friend class Font;
    FontService();
    // A picture of a coverage bitmap, on an atlas page.
    Ptr<Texture> place(int width, int height, const uint8_t* coverage, int pitch);
    // Forgets every glyph when the atlas's pages were let go since they were made.
    void followAtlas();

    uint64_t atlasSerial_ = 0;
    std::map<std::pair<std::string, float>, Ptr<Font>> fonts_;
    std::unordered_map<std::string, std::string> files_;
    float rasterScale_ = 1;
    uint64_t generation_ = 1;
};

}  // namespace eng
