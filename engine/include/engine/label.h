#pragma once

#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/node.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

// A text drawn from a font (see FontService), one quad per glyph. Without dimensions the content
// size is the text's measured size; with them it is the box, the text wraps at the box's width
// and is aligned inside it. A dimension of 0 is taken from the text (a width with no height
// wraps and grows downwards). "\n" starts a new line. The node's colour tints the text.
// The anchor point is the centre.
//
// A box with both dimensions is kept: a text that needs more lines than the box holds, or that
// would have to break inside a word, is drawn in smaller type, down to floorSize(fontSize());
// what still does not fit there ends at the box's last line with an ellipsis ("\u2026").
class Label : public Node {
  public:
    Label(const std::string& text, const std::string& fontName, float fontSize,
          Size dimensions = {}, TextAlignment alignment = TextAlignment::Left,
          VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);
    static Ptr<Label> create(const std::string& text, const std::string& fontName, float fontSize) {
        return make<Label>(text, fontName, fontSize);
    }
    static Ptr<Label> create(const std::string& text, const std::string& fontName, float fontSize,
                             Size dimensions, TextAlignment alignment,
                             VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top) {
        return make<Label>(text, fontName, fontSize, dimensions, alignment, verticalAlignment);
    }

    // UTF-8; malformed bytes are drawn as U+FFFD.
    virtual void setString(const std::string& text);
    const std::string& string() const { return text_; }

    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& name);
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    Size dimensions() const { return dimensions_; }
    void setDimensions(Size box);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a);
    VerticalTextAlignment verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(VerticalTextAlignment a);

    Font* font() const { return font_.get(); }
    // Lines of the text shown, after wrapping.
    size_t lineCount() const { return lineCount_; }
    // The size the text is drawn at: fontSize(), or less when it was made smaller for its box.
    float shownFontSize() const { return shownSize_; }
    // Whether the text was cut short with an ellipsis to keep inside its box.
    bool isCut() const { return cut_; }
    // Width of the widest line shown and height of all its lines.
    Size textSize() const { return textSize_; }
    // The smallest size a boxed text of `fontSize` is made: half of it, but not below 6 units
    // (nor above the size itself).
    static float floorSize(float fontSize);

    void draw(RenderContext& ctx) override;

  protected:
    // What is laid out and drawn; a text field shows its placeholder instead of an empty text.
    virtual const std::string& shownText() const { return text_; }
    // Lays the shown text out again and updates the content size.
    void relayout();

  private:
    struct PlacedGlyph {
        Ptr<Texture> picture;
        Rect quad;  // node space
    };
    void layOut();
    bool boxed() const { return dimensions_.width > 0 && dimensions_.height > 0; }

    std::string text_;
    std::string fontName_;
    float fontSize_;
    Size dimensions_;
    TextAlignment alignment_;
    VerticalTextAlignment verticalAlignment_;
    Ptr<Font> font_;
    std::vector<PlacedGlyph> glyphs_;
    size_t lineCount_ = 0;
    float shownSize_ = 0;
    bool cut_ = false;
    Size textSize_;
    uint64_t generation_ = 0;
};

}  // namespace eng
