#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/label.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

// One character of a bitmap font (pixels; offsets from the pen at the top of the line, y down).
struct BitmapGlyph {
    Rect source;
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

// A font in the text ".fnt" format of bitmap-font generators: "common" metrics, "page" images
// found next to the .fnt file, "char" cells and "kerning" pairs.
class BitmapFont : public Ref {
  public:
    // The font of a .fnt file (through the file lookup), parsed once and then cached. Null,
    // with a log line saying why, when the file is missing or malformed or a page image cannot
    // be loaded.
    static Ptr<BitmapFont> load(const std::string& fntFile);
    // Forgets the cached fonts (labels keep the ones they hold), so the next load reads the file
    // again. Between test cases.
    static void purgeCache();

    float lineHeight() const { return lineHeight_; }
    // The baseline's distance from the top of a line.
    float base() const { return base_; }
    const BitmapGlyph* glyph(char32_t c) const;
    size_t glyphCount() const { return glyphs_.size(); }
    float kerning(char32_t first, char32_t second) const;
    size_t pageCount() const { return pages_.size(); }
    Texture* page(int id) const;

  private:
    friend struct BitmapFontParser;
    float lineHeight_ = 0, base_ = 0;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, float> kerning_;
    std::vector<Ptr<Texture>> pages_;
};

// A text drawn from a bitmap font. With a width of 0 the label is as wide as its widest line;
// otherwise the text wraps at the width and is aligned inside it. The height is the number of
// lines times the font's line height. "\n" starts a new line; characters the font lacks are
// left out. A label whose font cannot be loaded is empty. The anchor point is the centre.
class BitmapFontLabel : public Node {
  public:
    BitmapFontLabel(const std::string& text, const std::string& fntFile, float width = 0,
                    TextAlignment alignment = TextAlignment::Left);
    static Ptr<BitmapFontLabel> create(const std::string& text, const std::string& fntFile,
                                       float width = 0,
                                       TextAlignment alignment = TextAlignment::Left) {
        return make<BitmapFontLabel>(text, fntFile, width, alignment);
    }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    float width() const { return width_; }
    void setWidth(float width);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    BitmapFont* font() const { return font_.get(); }

    void draw(RenderContext& ctx) override;

  private:
    struct PlacedGlyph {
        Texture* page;
        Rect source;
        Rect quad;
    };
    void layout();

    std::string text_;
    Ptr<BitmapFont> font_;
    float width_;
    TextAlignment alignment_;
    std::vector<PlacedGlyph> glyphs_;
};

}  // namespace eng
