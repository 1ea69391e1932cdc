/*
 * Draws a string from a grid image whose equal cells hold consecutive characters. The constructor
 * and both setters go through layout, which rebuilds the content size and the list of source cells
 * with their x positions; draw only replays that list. Text wider than the limit is shrunk as a
 * whole, never wrapped.
 */
#include "engine/char_map_label.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/utf8.h"

namespace eng {

CharMapLabel::CharMapLabel(const std::string& text, const std::string& imageFile, int cellWidth,
                           int cellHeight, char32_t firstChar)
    : text_(text),
      texture_(Director::instance().textureCache().addImage(imageFile)),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      firstChar_(firstChar) {
    if (cellWidth_ <= 0 || cellHeight_ <= 0) {
        log::line("char map: " + imageFile + ": cells must have a positive size");
        // Zero marks the grid as unusable: layout returns before dividing by it, so nothing is
        // drawn.
        cellWidth_ = cellHeight_ = 0;
    }
    setAnchorPoint({0.5f, 0.5f});
    layout();
}

void CharMapLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void CharMapLabel::setMaxWidth(float width) {
    maxWidth_ = width > 0 ? width : 0;
    layout();
}

void CharMapLabel::layout() {
    cells_.clear();
    std::u32string text = text::decodeUtf8(text_);
    const float natural = float(cellWidth_) * float(text.size());
    // Ten characters of 20 units against a limit of 100 give 100 / 200 = 0.5, for the height too;
    // shorter text is not enlarged.
    cellScale_ = maxWidth_ > 0 && natural > maxWidth_ ? maxWidth_ / natural : 1;
    setContentSize({natural * cellScale_, float(cellHeight_) * cellScale_});
    if (!texture_ || cellWidth_ == 0) return;
    int columns = texture_->width() / cellWidth_;
    int rows = texture_->height() / cellHeight_;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < firstChar_) continue;
        char32_t index = text[i] - firstChar_;
        // A character outside the grid leaves a gap, since x comes from i. Zero columns, from an
        // image narrower than a cell, must not reach the modulo below.
        if (columns == 0 || index >= char32_t(columns) * char32_t(rows)) continue;
        Rect source(float(index % columns * cellWidth_), float(index / columns * cellHeight_),
                    float(cellWidth_), float(cellHeight_));
        cells_.push_back({source, float(i) * float(cellWidth_) * cellScale_});
    }
}

void CharMapLabel::draw(RenderContext& ctx) {
    for (const Cell& cell : cells_)
        ctx.drawRect(texture_.get(), cell.source,
                     {cell.x, 0, float(cellWidth_) * cellScale_, float(cellHeight_) * cellScale_});
}

}  // namespace eng
