/*
 * Tests a label drawn from an image cut into equal cells, where a character's cell number is its
 * code minus that of the first character. The fixture puts the image in a temporary folder and
 * adds that folder to the search paths before a label asks for it by name. Sizes can be read as
 * soon as a label is created or changed, while its quads are read from the display list after
 * step().
 */
#include <gtest/gtest.h>

#include "engine/char_map_label.h"
#include "engine/files.h"
#include "engine_fixture.h"
#include "text_fixtures.h"

namespace eng::test {
namespace {

// "digits.png": 4 columns by 3 rows of 12 x 20 cells, '0' first.
class CharMapLabelTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 4 x 12 = 48 wide and 3 x 20 = 60 high gives cells 0 to 11, which from '0' on are the
        // characters '0' to ';'.
        writeFile(tempDir() / "digits.png", whitePng(48, 60));
        files::addSearchPath(tempDir().string());
    }
};

TEST_F(CharMapLabelTest, CellsAreCountedLeftToRightThenTopToBottom) {
    auto label = CharMapLabel::create("0159", "digits.png", 12, 20, '0');
    ASSERT_NE(label->texture(), nullptr);
    EXPECT_EQ(label->contentSize(), Size(48, 20));
    EXPECT_EQ(label->anchorPoint(), Vec2(0.5f, 0.5f));
    label->setAnchorPoint({0, 0});
    label->setPosition(100, 50);
    scene()->addChild(label.get());
    step();
    const auto& items = displayList();
    ASSERT_EQ(items.size(), 4u);
    // Cell n is at column n % 4, row n / 4: '5' is column 1, row 1, so (12, 20), and '9' is column
    // 1, row 2, so (12, 40).
    const Rect sources[] = {{0, 0, 12, 20}, {12, 0, 12, 20}, {12, 20, 12, 20}, {12, 40, 12, 20}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i].quad.source, sources[i]) << i;
        EXPECT_EQ(items[i].bounds(), Rect(100 + 12.0f * i, 50, 12, 20)) << i;
        EXPECT_EQ(items[i].quad.texture, label->texture());
    }
}

TEST_F(CharMapLabelTest, SettingTheStringResizesAndCharactersWithoutACellStayBlank) {
    auto label = CharMapLabel::create("", "digits.png", 12, 20, '0');
    // Without characters the width is zero but the height of one cell remains.
    EXPECT_EQ(label->contentSize(), Size(0, 20));
    // '/' is before '0'; 'L' is cell 28, past the image's 12 cells.
    label->setString("1/L2");
    EXPECT_EQ(label->string(), "1/L2");
    EXPECT_EQ(label->contentSize(), Size(48, 20));
    label->setAnchorPoint({0, 0});
    scene()->addChild(label.get());
    step();
    const auto& items = displayList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].bounds().minX(), 0);
    EXPECT_EQ(items[1].bounds().minX(), 36) << "'2' keeps its place after two blank cells";
    EXPECT_EQ(items[1].quad.source, Rect(24, 0, 12, 20));
}

// A text wider than the label's maximum width draws its cells smaller, all alike, to that width.
TEST_F(CharMapLabelTest, AMaximumWidthMakesTheCellsOfALongerTextSmaller) {
    auto label = CharMapLabel::create("01", "digits.png", 12, 20, '0');
    label->setMaxWidth(36);
    EXPECT_EQ(label->contentSize(), Size(24, 20)) << "a text that fits keeps its cells";
    EXPECT_EQ(label->cellScale(), 1);
    label->setString("012345");
    // Six cells need 72 units, so the scale is 36 / 72 = 0.5, and the height shrinks with it from
    // 20 to 10.
    EXPECT_EQ(label->contentSize(), Size(36, 10));
    EXPECT_EQ(label->cellScale(), 0.5f);
    label->setAnchorPoint({0, 0});
    scene()->addChild(label.get());
    step();
    const auto& items = displayList();
    ASSERT_EQ(items.size(), 6u);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].bounds(), Rect(6.0f * float(i), 0, 6, 10)) << i;
    EXPECT_EQ(items[5].quad.source, Rect(12, 20, 12, 20)) << "the whole cell, drawn smaller";
    // Zero lifts the limit, so the cells return to full size: 6 x 12 = 72.
    label->setMaxWidth(0);
    EXPECT_EQ(label->contentSize(), Size(72, 20));
}

TEST_F(CharMapLabelTest, AMissingImageOrBadCellsGiveAnEmptyLabel) {
    auto missing = CharMapLabel::create("123", "nothere.png", 12, 20, '0');
    auto zeroCells = CharMapLabel::create("123", "digits.png", 0, 20, '0');
    scene()->addChild(missing.get());
    scene()->addChild(zeroCells.get());
    step();
    EXPECT_TRUE(displayList().empty());
    EXPECT_EQ(missing->texture(), nullptr);
    bool named = false;
    for (const auto& line : logLines()) named = named || line.find("nothere.png") != line.npos;
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace eng::test
