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
    std::vector<Cell> cells_;
};

}  // namespace eng
