/*
 * Turns a string into a list of pictures with positioned quads, worked out when something changes
 * and merely replayed by `draw`. Changes go through `relayout`, which fetches the font again
 * before `layOut` decodes, breaks, measures and places the text. Each layout records the font
 * service's generation, and `draw` starts over when that number has moved on.
 */
#include "engine/label.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"
#include "engine/utf8.h"
#include "text/line_breaker.h"

namespace eng {

Label::Label(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
             TextAlignment alignment, VerticalTextAlignment verticalAlignment)
    : text_(text),
      fontName_(fontName),
      fontSize_(fontSize),
      dimensions_(dimensions),
      alignment_(alignment),
      verticalAlignment_(verticalAlignment) {
    setAnchorPoint({0.5f, 0.5f});
    relayout();
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& name) {
    fontName_ = name;
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(Size box) {
    dimensions_ = box;
    relayout();
}

void Label::setAlignment(TextAlignment a) {
    alignment_ = a;
    relayout();
}

void Label::setVerticalAlignment(VerticalTextAlignment a) {
    verticalAlignment_ = a;
    relayout();
}

void Label::relayout() {
    font_ = FontService::instance().font(fontName_, fontSize_);
    layOut();
}

void Label::layOut() {
    FontService& fonts = FontService::instance();
    // Taken before any glyph is requested, so a generation change during this layout makes the
    // next `draw` lay out again.
    generation_ = fonts.generation();
    glyphs_.clear();
    std::u32string text = text::decodeUtf8(shownText());
    Font& font = *font_;
    std::vector<text::Line> lines;
    // `breakLines` returns one empty line for an empty text; skipping it gives an empty label a
    // measured height of zero instead of one line.
    if (!text.empty())
        lines = text::breakLines(text, dimensions_.width,
                                 [&font](char32_t, char32_t c) { return font.glyph(c).advance; });
    lineCount_ = lines.size();

    float measuredWidth = 0;
    for (const text::Line& line : lines) measuredWidth = std::max(measuredWidth, line.width);
    float measuredHeight = float(lines.size()) * font.lineHeight();
    // Each axis is independent: a positive dimension fixes it, otherwise the text's own measure is
    // used.
    Size size(dimensions_.width > 0 ? dimensions_.width : measuredWidth,
              dimensions_.height > 0 ? dimensions_.height : measuredHeight);
    setContentSize(size);

    // Heights count upwards from the bottom edge. In a box 100 high with 40 of text, the block's
    // top is at 100 for top, 70 for centre and 40 for bottom alignment.
    float blockTop = size.height;
    if (verticalAlignment_ == VerticalTextAlignment::Center)
        blockTop = (size.height + measuredHeight) / 2;
    else if (verticalAlignment_ == VerticalTextAlignment::Bottom)
        blockTop = measuredHeight;

    for (size_t i = 0; i < lines.size(); ++i) {
        const text::Line& line = lines[i];
        float x = 0;
        if (alignment_ == TextAlignment::Center)
            x = (size.width - line.width) / 2;
        else if (alignment_ == TextAlignment::Right)
            x = size.width - line.width;
        // Whole units keep glyph edges on pixel boundaries at the design scale.
        x = std::round(x);
        // The first baseline lies one ascent below the block's top: with a top of 70, ascent 15
        // and line height 20, the baselines are 55 and 35.
        float baseline = std::round(blockTop - font.ascent() - float(i) * font.lineHeight());
        for (size_t k = line.begin; k < line.end; ++k) {
            const Glyph& g = font.glyph(text[k]);
            // A glyph without a picture adds no quad but still moves the pen.
            if (g.picture) {
                Rect quad = g.quad;
                quad.origin = quad.origin + Vec2(x, baseline);
                glyphs_.push_back({g.picture, quad});
            }
            x += g.advance;
        }
    }
}

void Label::draw(RenderContext& ctx) {
    FontService& fonts = FontService::instance();
    if (generation_ != fonts.generation()) relayout();
    for (const PlacedGlyph& g : glyphs_)
        ctx.drawRect(g.picture.get(), {0, 0, g.picture->size().width, g.picture->size().height},
                     g.quad);
}

}  // namespace eng
