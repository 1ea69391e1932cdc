/*
 * Lays out a text in a box and draws it as a list of placed glyph pictures. Setters store their
 * value and call relayout, which fetches the font and runs layOut; that breaks the text into
 * lines, shrinks or cuts it when a boxed text does not fit, then aligns the lines and fills the
 * glyph list. Drawing replays the list, after a new layout if the font service's generation has
 * moved on.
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
    // The font is fetched again on each call, because the name, the size or the service's
    // generation may have changed since the last one; layOut relies on font_ being current.
    font_ = FontService::instance().font(fontName_, fontSize_);
    layOut();
}

namespace {

constexpr char32_t kEllipsis = U'\u2026';
// Boxed texts are tried at sizes a step apart, so few fonts are made for them.
constexpr float kSizeStep = 0.5f;
constexpr float kFloorShare = 0.5f;
constexpr float kFloorUnits = 6;
// Room for rounding in the comparisons with the box.
constexpr float kSlack = 0.01f;

// The lines of `text` in `font`, its advances scaled by `scale`.
std::vector<text::Line> linesIn(const std::u32string& text, float width, Font& font,
                                float scale = 1) {
    // breakLines would return one empty line for an empty text; no lines at all gives it a
    // measured height of zero.
    if (text.empty()) return {};
    // The previous character is ignored, so widths are sums of plain advances, just as layOut
    // moves its pen and shortens a cut line.
    return text::breakLines(text, width, [&font, scale](char32_t, char32_t c) {
        return font.glyph(c).advance * scale;
    });
}

// Whether `lines` of `lineHeight` stand in `box` without a word broken.
bool fitsBox(const std::vector<text::Line>& lines, float lineHeight, Size box) {
    if (float(lines.size()) * lineHeight > box.height + kSlack) return false;
    for (const text::Line& line : lines)
        if (line.splitsWord || line.width > box.width + kSlack) return false;
    return true;
}

}  // namespace

// The smallest size shrinking may reach: 20 gives max(10, 6) = 10, 8 gives max(4, 6) = 6, and 5
// stays 5 because the floor never exceeds the font size.
float Label::floorSize(float fontSize) {
    return std::min(fontSize, std::max(fontSize * kFloorShare, kFloorUnits));
}

void Label::layOut() {
    FontService& fonts = FontService::instance();
    // Noted before any glyph is requested, so if the generation changes during this layout, the
    // next draw sees a difference and lays out again.
    generation_ = fonts.generation();
    glyphs_.clear();
    cut_ = false;
    std::u32string text = text::decodeUtf8(shownText());
    Ptr<Font> shown = font_;
    std::vector<text::Line> lines = linesIn(text, dimensions_.width, *shown);

    if (boxed() && !fitsBox(lines, shown->lineHeight(), dimensions_)) {
        // Smaller sizes are judged first from the advances at the font size (their glyphs are
        // there already), then laid out for real, so only the size chosen is rasterised.
        const float floor = floorSize(fontSize_);
        // Starts at the nearest step below the font size, which has already failed: 20.3 starts at
        // 20, while 20 itself starts at 19.5.
        float size = std::floor(fontSize_ / kSizeStep) * kSizeStep;
        if (size >= fontSize_) size -= kSizeStep;
        bool fitted = false;
        for (; size > floor; size -= kSizeStep) {
            const float scale = size / fontSize_;
            if (!fitsBox(linesIn(text, dimensions_.width, *font_, scale),
                         font_->lineHeight() * scale, dimensions_))
                continue;
            Ptr<Font> smaller = fonts.font(fontName_, size);
            // Real advances at the smaller size need not equal the scaled ones, so the lines are
            // broken and checked again; on a failure the search goes on downwards.
            std::vector<text::Line> tried = linesIn(text, dimensions_.width, *smaller);
            if (fitsBox(tried, smaller->lineHeight(), dimensions_)) {
                shown = smaller;
                lines = std::move(tried);
                fitted = true;
                break;
            }
        }
        // The loop stops above the floor, so the floor size is laid out here, whether or not it
        // fits.
        if (!fitted) {
            shown = fonts.font(fontName_, floor);
            lines = linesIn(text, dimensions_.width, *shown);
        }
        // At the floor, the lines the box holds are kept and the last of them ends in an
        // ellipsis when text follows it.
        const size_t room =
            std::max<size_t>(1, size_t((dimensions_.height + kSlack) / shown->lineHeight()));
        if (!fitted && lines.size() > room) {
            lines.resize(room);
            text::Line& last = lines.back();
            const float ellipsis = shown->glyph(kEllipsis).advance;
            // Drops characters until the ellipsis fits, and spaces that would stand before it.
            // With a width of 100 and an ellipsis of 10, a line of 98 is shortened to about 90. An
            // emptied line ends the loop, leaving the ellipsis alone.
            while (last.end > last.begin && (last.width + ellipsis > dimensions_.width + kSlack ||
                                             text[last.end - 1] == U' ')) {
                --last.end;
                last.width -= shown->glyph(text[last.end]).advance;
            }
            // Inserting shifts only the text after this line, which no remaining line refers to,
            // so the ranges of the earlier lines stay valid.
            text.insert(text.begin() + ptrdiff_t(last.end), kEllipsis);
            ++last.end;
            last.width += ellipsis;
            cut_ = true;
        }
    }
    shownSize_ = shown->size();
    Font& font = *shown;
    lineCount_ = lines.size();

    float measuredWidth = 0;
    for (const text::Line& line : lines) measuredWidth = std::max(measuredWidth, line.width);
    float measuredHeight = float(lines.size()) * font.lineHeight();
    textSize_ = {measuredWidth, measuredHeight};
    Size size(dimensions_.width > 0 ? dimensions_.width : measuredWidth,
              dimensions_.height > 0 ? dimensions_.height : measuredHeight);
    setContentSize(size);

    // The y axis points up and blockTop is the top edge of the text. For a box 100 high and text
    // 40 high, it is 100 at the top, 70 centred and 40 at the bottom.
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
        float baseline = std::round(blockTop - font.ascent() - float(i) * font.lineHeight());
        for (size_t k = line.begin; k < line.end; ++k) {
            const Glyph& g = font.glyph(text[k]);
            if (g.picture) {
                Rect quad = g.quad;
                quad.origin = quad.origin + Vec2(x, baseline);
                glyphs_.push_back({g.picture, quad});
            }
            // The pen moves even for a glyph without a picture, so blanks keep their width.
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
