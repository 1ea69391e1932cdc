/*
 * Feeds small hand-written .fnt files to BitmapFont and BitmapFontLabel and checks the parsed
 * metrics, the drawn quads and the outcome for bad fonts. SetUp puts a font and its page image in
 * the temporary folder and makes that a search path, so tests load them by relative name. A label
 * then goes through draw(), which shows it alone for one step and returns the display list: source
 * rectangles on the page and bounds in the scene. The log is searched for skipped characters and
 * rejected files.
 */
#include <gtest/gtest.h>

#include "engine/bitmap_font.h"
#include "engine/files.h"
#include "engine_fixture.h"
#include "text_fixtures.h"

namespace eng::test {
namespace {

using namespace std::string_literals;

// A three-character font with one kerning pair; its page lies next to it in "fonts/".
constexpr const char* kTinyFnt =
    "info face=\"Tiny Face\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\n"
    "common lineHeight=18 base=14 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=4\n"
    "char id=65   x=0     y=0     width=8     height=10    xoffset=1     yoffset=4     "
    "xadvance=10    page=0  chnl=15\n"
    "char id=66   x=8     y=0     width=7     height=12    xoffset=0     yoffset=2     "
    "xadvance=9     page=0  chnl=15\r\n"
    "char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=0     "
    "xadvance=5     page=0  chnl=15\n"
    "char id=67   x=30    y=0     width=8     height=10    xoffset=0     yoffset=0     "
    "xadvance=9     page=0  chnl=15\n"  // reaches past the 32-pixel page: skipped
    "kernings count=1\n"
    "kerning first=65  second=66  amount=-2\n";

class BitmapFontTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        writeFile(tempDir() / "fonts/tiny.fnt", kTinyFnt);
        writeFile(tempDir() / "fonts/tiny.png", whitePng(32, 16));
        files::addSearchPath(tempDir().string());
    }

    // The label with its lower-left corner at the origin, drawn once.
    std::vector<NullRenderer::Item> draw(Ptr<BitmapFontLabel> label) {
        // With this anchor the bounds read as positions inside the label; the default of 0.5 would
        // shift them by half its size.
        label->setAnchorPoint({0, 0});
        // Labels from earlier calls would otherwise add their quads to the list.
        scene()->removeAllChildren();
        scene()->addChild(label.get());
        step();
        return displayList();
    }

    bool logged(const std::string& text) const {
        for (const auto& line : logLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(BitmapFontTest, ParsesMetricsGlyphsAndKerning) {
    Ptr<BitmapFont> font = BitmapFont::load("fonts/tiny.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font.get(), BitmapFont::load("fonts/tiny.fnt").get()) << "parsed once";
    EXPECT_EQ(font->lineHeight(), 18);
    EXPECT_EQ(font->base(), 14);
    ASSERT_EQ(font->pageCount(), 1u);
    EXPECT_EQ(font->page(0)->width(), 32);
    // The file has four characters, but 'C' spans x 30 to 38 on a page 32 wide and is dropped.
    EXPECT_EQ(font->glyphCount(), 3u);
    const BitmapGlyph* b = font->glyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->source, Rect(8, 0, 7, 12));
    EXPECT_EQ(b->yOffset, 2);
    EXPECT_EQ(b->xAdvance, 9);
    EXPECT_EQ(font->glyph('C'), nullptr);
    EXPECT_TRUE(logged("skipped 1 bad char"));
    EXPECT_EQ(font->kerning('A', 'B'), -2);
    // Kerning depends on the order of the pair; one that is not listed gives 0.
    EXPECT_EQ(font->kerning('B', 'A'), 0);
}

TEST_F(BitmapFontTest, LaysGlyphsOutFromOffsetsAdvancesAndKerning) {
    auto label = BitmapFontLabel::create("AB", "fonts/tiny.fnt");
    EXPECT_EQ(label->contentSize(), Size(17, 18));  // 10 - 2 + 9
    EXPECT_EQ(label->anchorPoint(), Vec2(0.5f, 0.5f));
    auto items = draw(label);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].quad.source, Rect(0, 0, 8, 10));
    // Offsets count down from the top of the line while y runs up: 'A' has its top at 14 and is 10
    // high, 'B' at 16 and 12 high, so both end at 4.
    EXPECT_EQ(items[0].bounds(), Rect(1, 4, 8, 10));  // top at 18 - 4
    EXPECT_EQ(items[1].bounds(), Rect(8, 4, 7, 12));  // pen 10, kerned back 2
    EXPECT_EQ(items[1].quad.texture, label->font()->page(0));

    label->setString("A\nB");
    EXPECT_EQ(label->string(), "A\nB");
    // The width is that of the wider line, 'A' with 10 against 9, without kerning across the
    // break; the height is two lines of 18.
    EXPECT_EQ(label->contentSize(), Size(10, 36));
    items = draw(label);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].bounds().minY(), 22) << "first line on top";
    EXPECT_EQ(items[1].bounds().minY(), 4);

    label->setString("");
    EXPECT_EQ(label->contentSize(), Size(0, 0));
}

// "AB" is 17 wide, which leaves 23 of the 40. The line starts at 0, 11.5 or 23, and the x offset
// of 'A' adds 1; the centred 12.5 comes out as a whole 13.
TEST_F(BitmapFontTest, AGivenWidthAlignsAndWraps) {
    struct Case {
        TextAlignment alignment;
        float firstQuadX;
    };
    for (Case c : {Case{TextAlignment::Left, 1}, Case{TextAlignment::Center, 13},
                   Case{TextAlignment::Right, 24}}) {
        auto label = BitmapFontLabel::create("AB", "fonts/tiny.fnt", 40, c.alignment);
        EXPECT_EQ(label->contentSize(), Size(40, 18));
        auto items = draw(label);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].bounds().minX(), c.firstQuadX) << int(c.alignment);
    }
    // Two words with their space need 17 + 5 + 17 = 39, more than 20, so each word gets its own
    // line: 3 x 18 = 54.
    auto wrapped = BitmapFontLabel::create("AB AB AB", "fonts/tiny.fnt", 20);
    EXPECT_EQ(wrapped->contentSize(), Size(20, 54));
    for (const auto& item : draw(wrapped)) EXPECT_LE(item.bounds().maxX(), 20);
}

TEST_F(BitmapFontTest, AMissingOrMalformedFontGivesAnEmptyLabel) {
    // Sound parts to build the cases from, so that a case made with them fails for the one thing
    // its name tells.
    const std::string goodCommon = "common lineHeight=18 base=14 pages=1\n";
    const std::string goodPage = "page id=0 file=\"tiny.png\"\n";
    const std::string glyph =
        "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9\n";
    struct Case {
        const char* name;
        std::string content;
    };
    // The s suffix keeps the zero bytes. Without it "garbage", which starts with one, would become
    // an empty string and repeat the first case.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "\x00\x01\xff\xfe random words = = \""s},
        {"binary", "BMF\x03\x01\x00\x00\x00"s},
        {"no page", goodCommon + glyph},
        {"no common", goodPage + glyph},
        {"zero line height", "common lineHeight=0 base=14 pages=1\n" + goodPage + glyph},
        {"bad number", "common lineHeight=1x base=14 pages=1\n" + goodPage + glyph},
        {"page out of range", goodCommon + "page id=3 file=\"tiny.png\"\n" + glyph},
        {"huge page count", "common lineHeight=18 base=14 pages=100000\n" + goodPage + glyph},
        {"missing page image", goodCommon + "page id=0 file=\"none.png\"\n" + glyph},
        {"cut off", "info face=\"Tiny\"\ncommon lineHei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file for each case lets the log check below tell which font was rejected.
        std::string file = std::string("fonts/") + c.name + ".fnt";
        writeFile(tempDir() / file, c.content);
        auto label = BitmapFontLabel::create("AAA", file);
        EXPECT_EQ(label->font(), nullptr);
        EXPECT_EQ(label->contentSize(), Size());
        // Setting text on a label without a font must still be possible, and draws nothing.
        label->setString("A");
        EXPECT_TRUE(draw(label).empty());
        EXPECT_TRUE(logged(file));
    }
    auto missing = BitmapFontLabel::create("A", "fonts/nothere.fnt");
    EXPECT_EQ(missing->font(), nullptr);
    EXPECT_TRUE(logged("nothere.fnt"));
}

}  // namespace
}  // namespace eng::test
