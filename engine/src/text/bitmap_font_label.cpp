/*
 * Lays text out with a bitmap font and draws it. Every change of text, width or alignment runs
 * layout again, which breaks the text into lines, sets the content size and stores a placed quad
 * for each visible glyph; draw only passes that list on. Here y grows upwards, so the first line
 * lies at the top of the content.
 */
#include <algorithm>
#include <cmath>

#include "engine/bitmap_font.h"
#include "engine/render.h"
#include "engine/utf8.h"
#include "text/line_breaker.h"

namespace eng {

BitmapFontLabel::BitmapFontLabel(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment)
    : text_(text), font_(BitmapFont::load(fntFile)), width_(width), alignment_(alignment) {
    setAnchorPoint({0.5f, 0.5f});
    layout();
}

void BitmapFontLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void BitmapFontLabel::setWidth(float width) {
    width_ = width;
    layout();
}

void BitmapFontLabel::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    layout();
}

void BitmapFontLabel::layout() {
    glyphs_.clear();
    std::u32string text = text::decodeUtf8(text_);
    if (!font_ || text.empty()) {
        // A width that was set is kept even with nothing to show; only the height drops to zero.
        setContentSize({width_ > 0 ? width_ : 0, 0});
        return;
    }
    const BitmapFont& font = *font_;
    // Has to add up the same kerning and advances as the placing loop below, or the line widths
    // used for breaking and alignment would not match where glyphs land.
    auto advance = [&font](char32_t previous, char32_t c) {
        const BitmapGlyph* g = font.glyph(c);
        return g ? g->xAdvance + font.kerning(previous, c) : 0.0f;
    };
    std::vector<text::Line> lines = text::breakLines(text, width_, advance);
    float widest = 0;
    for (const text::Line& line : lines) widest = std::max(widest, line.width);
    Size size(width_ > 0 ? width_ : widest, float(lines.size()) * font.lineHeight());
    setContentSize(size);

    for (size_t i = 0; i < lines.size(); ++i) {
        const text::Line& line = lines[i];
        float x = 0;
        if (alignment_ == TextAlignment::Center)
            x = std::round((size.width - line.width) / 2);
        else if (alignment_ == TextAlignment::Right)
            x = size.width - line.width;
        // With three lines of 20, the tops are at 60, 40 and 20.
        float top = size.height - float(i) * font.lineHeight();
        for (size_t k = line.begin; k < line.end; ++k) {
            const BitmapGlyph* g = font.glyph(text[k]);
            if (!g) continue;
            x += font.kerning(k > line.begin ? text[k - 1] : 0, text[k]);
            // Glyphs without an area, such as spaces, get no quad but still move x on.
            if (g->source.size.width > 0 && g->source.size.height > 0) {
                // The offset counts down from the line's top: top 60, offset 4 and height 10 put
                // the quad's lower edge at 46.
                Rect quad(x + g->xOffset, top - g->yOffset - g->source.size.height,
                          g->source.size.width, g->source.size.height);
                glyphs_.push_back({font.page(g->page), g->source, quad});
            }
            x += g->xAdvance;
        }
    }
}

void BitmapFontLabel::draw(RenderContext& ctx) {
    for (const PlacedGlyph& g : glyphs_) ctx.drawRect(g.page, g.source, g.quad);
}

}  // namespace eng
