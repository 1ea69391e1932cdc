/*
 * Turns page blocks into nodes stacked from the top of a fixed box, and builds a plain-text copy
 * of what was placed alongside. The constructor hands each block to the method for its kind, which
 * checks the height left below top_, adds its nodes and moves top_ down. The first block that
 * reports no fit ends the layout, even if a later one is smaller. Node positions count upwards
 * while top_ counts down from the upper edge, hence the subtractions from box_.height.
 */
#include "page_panel.h"

#include <algorithm>

#include "engine/bitmap_font.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"

namespace desktop {
namespace {

constexpr const char* kHeadingFont = "arialWhite20.fnt";
constexpr float kHeadingScale = 0.7f;  // of the 20-pixel font: about 14 units
constexpr float kParagraphSize = 10;
constexpr float kCellSize = 8;
constexpr float kRowHeight = 11;
constexpr float kPictureHeight = 8;
constexpr float kColumnGap = 5;
constexpr float kBlockGap = 4;
constexpr eng::Color3 kHeaderColour{150, 190, 255};
constexpr eng::Color3 kOwnRowColour{255, 220, 90};
constexpr eng::Color4 kOwnRowBack{255, 255, 255, 40};

// A cell's content: its picture when the asset pack has it, else its text.
eng::Ptr<eng::Node> cellNode(const hostcommon::PageCell& cell) {
    if (!cell.picture.empty())
        if (eng::Ptr<eng::Texture> t =
                eng::Director::instance().textureCache().addImage(cell.picture))
            if (eng::Ptr<eng::Sprite> flag = eng::Sprite::createWithTexture(t.get())) {
                // Brings a picture of any size to the same height: one 16 high gets a scale of
                // 0.5. The test avoids a division by zero.
                if (flag->contentSize().height > 0)
                    flag->setScale(kPictureHeight / flag->contentSize().height);
                return flag;
            }
    auto label = eng::Label::create(cell.text, "", kCellSize);
    if (cell.header) label->setColor(kHeaderColour);
    return label;
}

// The content size leaves out the node's own scale, so a shrunken picture would otherwise widen
// its column too much.
float scaledWidth(const eng::Node& node) {
    return node.contentSize().width * node.scaleX();
}

}  // namespace

PagePanel::PagePanel(const std::vector<hostcommon::PageBlock>& blocks, eng::Size box) : box_(box) {
    setContentSize(box);
    for (const hostcommon::PageBlock& block : blocks) {
        bool fitted = block.kind == hostcommon::PageBlock::Kind::Heading ? addHeading(block.text)
                      : block.kind == hostcommon::PageBlock::Kind::Paragraph
                          ? addParagraph(block.text)
                          : addTable(block.rows);
        if (!fitted) break;
        top_ += kBlockGap;
    }
}

void PagePanel::addLine(const std::string& line) {
    text_ += (text_.empty() ? "" : "\n") + line;
}

// A node 400 wide in a width of 300 is scaled by a further 0.75, and its height shrinks with it.
// The callers test the height before this shrinking, so the result is never more than they allowed
// for.
float PagePanel::place(eng::Node* node, float x, float width, float scale) {
    float wide = node->contentSize().width * scale;
    if (wide > width && wide > 0) scale *= width / wide;
    node->setScale(scale);
    node->setAnchorPoint({0, 1});
    node->setPosition(x, box_.height - top_);
    addChild(node);
    return node->contentSize().height * scale;
}

bool PagePanel::addHeading(const std::string& text) {
    auto heading = eng::BitmapFontLabel::create(text, kHeadingFont);
    if (top_ + heading->contentSize().height * kHeadingScale > box_.height) return false;
    top_ += place(heading.get(), 0, box_.width, kHeadingScale);
    addLine(text);
    return true;
}

bool PagePanel::addParagraph(const std::string& text) {
    auto paragraph = eng::Label::create(text, "", kParagraphSize);
    if (top_ + paragraph->contentSize().height > box_.height) return false;
    top_ += place(paragraph.get(), 0, box_.width);
    addLine(text);
    return true;
}

bool PagePanel::addTable(const std::vector<hostcommon::PageRow>& rows) {
    // Every cell first, for the widths of the columns.
    std::vector<std::vector<eng::Ptr<eng::Node>>> cells;
    std::vector<float> widths;
    for (const hostcommon::PageRow& row : rows) {
        cells.emplace_back();
        size_t column = 0;
        for (const hostcommon::PageCell& cell : row.cells) {
            cells.back().push_back(cellNode(cell));
            // Grows the list to the last column that the cell covers: spans of 1, 2 and 1 start at
            // columns 0, 1 and 3 and give four widths.
            if (widths.size() < column + size_t(cell.span)) widths.resize(column + cell.span, 0);
            // A cell across several columns ("No scores yet.") sets no column's width.
            if (cell.span == 1)
                widths[column] = std::max(widths[column], scaledWidth(*cells.back().back()));
            column += size_t(cell.span);
        }
    }
    float total = 0;
    for (float w : widths) total += w + kColumnGap;
    // Takes off the gap after the last column: widths 40 and 60 add up to 110 and give 105. A
    // table without columns would come to -5; the floor of 1 keeps the division below valid.
    total = std::max(total - kColumnGap, 1.0f);
    // A table wider than the panel is drawn smaller as a whole.
    const float scale = std::min(1.0f, box_.width / total);
    auto table = eng::Node::create();
    table->setContentSize({total, 0});
    float y = 0;
    bool shown = false;
    for (size_t r = 0; r < rows.size(); ++r) {
        // Rows are measured as drawn, so at a scale of 0.5 each takes 5.5 units. The first that
        // does not fit ends the table, while the rows above it stay.
        if (top_ + (y + kRowHeight) * scale > box_.height) break;
        std::string line;
        if (rows[r].marked) {
            auto back = eng::ColorLayer::create(kOwnRowBack, {total, kRowHeight});
            // Rows hang below the table's origin, which is later set at top_: the first covers 0
            // to -11, the second -11 to -22.
            back->setPosition(0, -y - kRowHeight);
            table->addChild(back.get(), -1);
        }
        float x = 0;
        size_t column = 0;
        for (size_t c = 0; c < cells[r].size(); ++c) {
            const hostcommon::PageCell& cell = rows[r].cells[c];
            eng::Node* node = cells[r][c].get();
            // Starting one gap short cancels the gap added after the last column: a cell across
            // widths 40 and 60 gets -5 + 45 + 65 = 105, the gap between them included.
            float width = -kColumnGap;
            for (int k = 0; k < cell.span; ++k) width += widths[column + size_t(k)] + kColumnGap;
            if (rows[r].marked && !cell.header) node->setColor(kOwnRowColour);
            // Numbers line up on the right of their column, everything else on the left.
            node->setAnchorPoint({cell.alignRight ? 1.0f : 0.0f, 0.5f});
            node->setPosition(cell.alignRight ? x + width : x, -y - kRowHeight / 2);
            table->addChild(node);
            line += (c ? " | " : "") + (cell.picture.empty() ? cell.text : cell.picture);
            x += width + kColumnGap;
            column += size_t(cell.span);
        }
        y += kRowHeight;
        addLine(line);
        shown = true;
    }
    table->setScale(scale);
    table->setPosition(0, box_.height - top_);
    addChild(table.get());
    top_ += y * scale;
    // A table cut short still counts as fitted, and so does one with no rows; the next block is
    // then tried in the space left. Only a table whose first row has no room ends the page.
    return shown || rows.empty();
}

}  // namespace desktop
