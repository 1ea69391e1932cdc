#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "page_text.h"

namespace desktop {

// What the web-view panel shows of a page, laid out top down in a box as a phone's web view
// would: headings in the game's bitmap font, paragraphs in its text font, and tables with their
// columns aligned (numbers on the right), the player's own row marked and flags as pictures.
// What does not fit below is left out; what is too wide is made smaller.
class PagePanel : public eng::Node {
  public:
    PagePanel(const std::vector<hostcommon::PageBlock>& blocks, eng::Size box);
    static eng::Ptr<PagePanel> create(const std::vector<hostcommon::PageBlock>& blocks,
                                      eng::Size box) {
        return eng::make<PagePanel>(blocks, box);
    }
    // One line of plain text, such as "Loading...".
    static eng::Ptr<PagePanel> message(const std::string& text, eng::Size box) {
        return create({{hostcommon::PageBlock::Kind::Paragraph, text, {}}}, box);
    }

    // The page as it is laid out: a line for each heading, paragraph and row shown (a row's
    // cells parted by " | ", a picture by its name).
    const std::string& text() const { return text_; }

  private:
    // Each adds its block below `top_` (from the box's top) and moves `top_` down; false when
    // the block did not fit.
    bool addHeading(const std::string& text);
    bool addParagraph(const std::string& text);
    bool addTable(const std::vector<hostcommon::PageRow>& rows);
    // Places `node` (anchored at its top left) at `x` from the left and `top_` from the top,
    // scaled down to `width` when wider; its height after scaling.
    float place(eng::Node* node, float x, float width, float scale = 1);
    void addLine(const std::string& line);

    eng::Size box_;
    float top_ = 0;
    std::string text_;
};

}  // namespace desktop
