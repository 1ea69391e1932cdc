#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

// A text drawn from an image of equal cells: character c is cell (c - firstChar), counted left
// to right, then top to bottom. The content size is one cell high and one cell wide per
// character; a character the image has no cell for leaves its cell empty. The anchor point is
// the centre.
class CharMapLabel : public Node {
  public:
    CharMapLabel(const std::string& text, const std::string& imageFile, int cellWidth,
                 int cellHeight, char32_t firstChar);
    // When the image is missing the label draws nothing (a log line names the file).
    static Ptr<CharMapLabel> create(const std::string& text, const std::string& imageFile,
                                    int cellWidth, int cellHeight, char32_t firstChar) {
        return make<CharMapLabel>(text, imageFile, cellWidth, cellHeight, firstChar);
    }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    Texture* texture() const { return texture_.get(); }
    // 0 (at first): the label is as wide as its cells. Otherwise a text whose cells are wider
    // draws them smaller, width and height alike, so that it is `width` wide (its content size
    // follows).
    void setMaxWidth(float width);
    float maxWidth() const { return maxWidth_; }
    // The cells' size as drawn: 1, or less when the text was made to fit setMaxWidth.
    float cellScale() const { return cellScale_; }

    void draw(RenderContext& ctx) override;

  private:
    struct Cell {
        Rect source;
        float x;
    };
    void layout();

    std::string text_;
    Ptr<Texture> texture_;
    int cellWidth_, cellHeight_;
    char32_t firstChar_;
    float maxWidth_ = 0;
    float cellScale_ = 1;
    std::vector<Cell> cells_;
};

}  // namespace eng
