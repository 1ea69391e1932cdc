/*
 * Tests text labels from font lookup to the quads that reach the renderer. FontService maps names
 * to files and hands out fonts, which measure text and rasterise glyphs onto the texture cache's
 * atlas pages; a Label lays out its text with those metrics and draws a quad per visible glyph.
 * Sizes and line counts can be read right after a label is created or changed, but quads have to
 * be read after step(). Expected numbers rest on DejaVu Sans and carry tolerances where the exact
 * outlines matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/files.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/texture_atlas.h"
#include "engine_fixture.h"
#include "text_fixtures.h"

namespace eng::test {
namespace {

using LabelTest = EngineTest;

// Compared as an exact string and also copied as a real font file, so these tests need the font
// installed at this very path.
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Bounds of the glyphs drawn, in world units.
std::vector<Rect> glyphQuads(const std::vector<NullRenderer::Item>& items) {
    // Glyph pictures share one texture name, which tells their quads from others in the display
    // list. Spaces draw no quad, so the count can be lower than the number of characters.
    std::vector<Rect> out;
    for (const auto& item : items)
        if (item.textureName() == "(glyph)") out.push_back(item.bounds());
    return out;
}

// One channel (0 red ... 3 alpha) of a glyph's picture, row by row, as its atlas page holds it.
std::vector<uint8_t> channel(const Texture& picture, int c) {
    // The pixels belong to the page, not to the glyph's picture, so the picture's rectangle is
    // first turned into page coordinates. Pixels are four bytes each in rows of the page's width,
    // not the picture's.
    const Texture& page = *picture.page();
    Rect r = picture.rectInPage({0, 0, picture.size().width, picture.size().height});
    std::vector<uint8_t> out;
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x)
            out.push_back(
                page.pixels()[(size_t(y) * size_t(page.width()) + size_t(x)) * 4 + size_t(c)]);
    return out;
}

// A label placed with its lower-left corner at `origin` in the scene.
Ptr<Label> place(Scene* scene, Ptr<Label> label, Vec2 origin = {100, 100}) {
    label->setAnchorPoint({0, 0});
    label->setPosition(origin);
    // Some tests ignore the returned pointer; their label then lives by the scene's hold on it.
    scene->addChild(label.get());
    return label;
}

// Starts from inside-out bounds so that the first rectangle sets all four edges. An empty list
// would leave them inside out, with a width of -2e9, so callers assert that there are glyphs
// before they rely on the result.
Rect unionOf(const std::vector<Rect>& rects) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Rect& r : rects) {
        minX = std::min(minX, r.minX());
        minY = std::min(minY, r.minY());
        maxX = std::max(maxX, r.maxX());
        maxY = std::max(maxY, r.maxY());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

TEST_F(LabelTest, FontNamesMapToTheSystemSansSerifAndFontFilesAreLookedUp) {
    FontService& fonts = FontService::instance();
    for (const char* name : {"", "Helvetica", "Arial", "Some Unknown Face"})
        EXPECT_EQ(fonts.fileFor(name), kSans) << name;

    std::filesystem::copy_file(kSans, tempDir() / "custom.ttf");
    files::addSearchPath(tempDir().string());
    EXPECT_EQ(fonts.fileFor("custom.ttf"), (tempDir() / "custom.ttf").string());

    // A font file that cannot be found still yields a usable font, and the log has to name the
    // file so that the substitution can be noticed.
    EXPECT_EQ(fonts.fileFor("missing.ttf"), kSans);
    auto lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("missing.ttf") != std::string::npos;
    }));
}

TEST_F(LabelTest, MetricsComeFromTheFont) {
    Ptr<Font> small = FontService::instance().font("", 20);
    Ptr<Font> large = FontService::instance().font("", 40);
    // Both names lead to the same file, so at one size they share a single Font object; the
    // pointers are compared, not just the metrics.
    EXPECT_EQ(small.get(), FontService::instance().font("Helvetica", 20).get()) << "cached";
    // DejaVu Sans: line gap about 1.16 em, ascent about 0.93 em.
    EXPECT_NEAR(small->lineHeight(), 23, 1.5);
    // At size 20 the ratios give 1.16 x 20 = 23.2 and 0.93 x 20 = 18.6, both well within the
    // margin of 1.5.
    EXPECT_NEAR(small->ascent(), 19, 1.5);
    EXPECT_NEAR(large->lineHeight(), 2 * small->lineHeight(), 2);
    EXPECT_GT(small->measure("WWWW").width, small->measure("iiii").width * 2);
    EXPECT_FLOAT_EQ(small->measure("ab\ncd").height, 2 * small->lineHeight());
    // Empty text measures zero in height too, not one line high.
    EXPECT_EQ(small->measure(""), Size());
}

TEST_F(LabelTest, ContentSizeFollowsTheTextOrTheBox) {
    auto shortText = Label::create("Hi", "", 20);
    auto longText = Label::create("Hi there, world", "", 20);
    float line = shortText->font()->lineHeight();
    EXPECT_GT(longText->contentSize().width, shortText->contentSize().width * 3);
    EXPECT_FLOAT_EQ(shortText->contentSize().height, line);
    EXPECT_EQ(shortText->anchorPoint(), Vec2(0.5f, 0.5f));

    auto twoLines = Label::create("Hi\nthere", "", 20);
    EXPECT_EQ(twoLines->lineCount(), 2u);
    EXPECT_FLOAT_EQ(twoLines->contentSize().height, 2 * line);

    // With both dimensions given, the content size is the box itself, however short the text.
    auto boxed = Label::create("Hi", "", 20, {240, 30}, TextAlignment::Left);
    EXPECT_EQ(boxed->contentSize(), Size(240, 30));

    // The new size is expected at once, without a step() in between.
    shortText->setString("Hi there, world");
    EXPECT_EQ(shortText->string(), "Hi there, world");
    EXPECT_EQ(shortText->contentSize(), longText->contentSize());
    shortText->setString("");
    EXPECT_EQ(shortText->contentSize(), Size());
}

TEST_F(LabelTest, AlignmentMovesTheGlyphsInsideTheBox) {
    struct Case {
        TextAlignment h;
        VerticalTextAlignment v;
        const char* name;
    };
    const Case cases[] = {
        {TextAlignment::Left, VerticalTextAlignment::Top, "left/top"},
        {TextAlignment::Center, VerticalTextAlignment::Center, "centre/centre"},
        {TextAlignment::Right, VerticalTextAlignment::Bottom, "right/bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's label, whose glyphs would otherwise count towards the four
        // expected below.
        scene()->removeAllChildren();
        auto label = place(scene(), Label::create("Text", "", 20, {200, 100}, c.h, c.v), {0, 0});
        step();
        Rect ink = unionOf(glyphQuads(displayList()));
        ASSERT_EQ(glyphQuads(displayList()).size(), 4u);
        float line = label->font()->lineHeight();
        if (c.h == TextAlignment::Left) {
            EXPECT_NEAR(ink.minX(), 0, 3);
        } else if (c.h == TextAlignment::Center) {
            EXPECT_NEAR(ink.midX(), 100, 3);
        } else {
            EXPECT_NEAR(ink.maxX(), 200, 3);
        }
        if (c.v == VerticalTextAlignment::Top) {
            // y grows upwards, so the top of the box is at 100. The ink starts a little below it
            // because the font's ascent is higher than its capitals; with a line of about 23 the
            // ink's top must lie above about 88.
            EXPECT_LE(ink.maxY(), 100);
            EXPECT_GT(ink.maxY(), 100 - line / 2);
        } else if (c.v == VerticalTextAlignment::Center) {
            // It is the line that is centred, not the ink, so the ink's middle may be off by up to
            // a third of a line, about 8 units.
            EXPECT_NEAR(ink.midY(), 50, line / 3);
        } else {
            // "Text" has no descenders, so its ink ends above the box's lower edge by about the
            // font's descent.
            EXPECT_GE(ink.minY(), 0);
            EXPECT_LT(ink.minY(), line / 2);
        }
    }
}

TEST_F(LabelTest, TextWrapsInsideTheBoxWidth) {
    struct Case {
        const char* text;
        size_t minLines;
    };
    const Case cases[] = {
        {"one two three four five six", 3},           // at spaces
        {"Supercalifragilisticexpialidocious", 3},    // a word wider than the box
        {"日本語のテキストは空白なしで折り返す", 3},  // CJK breaks anywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scene()->removeAllChildren();
        // A height of 0 leaves the box open downwards: the text wraps at 80 and the label grows
        // with its lines, keeping the full type size.
        auto label =
            place(scene(), Label::create(c.text, "", 20, {80, 0}, TextAlignment::Left), {0, 0});
        EXPECT_GE(label->lineCount(), c.minLines);
        EXPECT_FLOAT_EQ(label->contentSize().width, 80);
        EXPECT_FLOAT_EQ(label->contentSize().height,
                        float(label->lineCount()) * label->font()->lineHeight());
        step();
        auto quads = glyphQuads(displayList());
        ASSERT_FALSE(quads.empty());
        for (const Rect& q : quads) EXPECT_LE(q.maxX(), 81);
    }
}

// A text given a box (both dimensions) keeps inside it: smaller type down to the floor, then
// the lines the box holds, the last ending in an ellipsis.
TEST_F(LabelTest, ABoxedTextShrinksToItsFloorAndThenEndsInAnEllipsis) {
    struct Case {
        const char* text;
        Size box;
        // `smaller` expects type below the 20 asked for, `cut` an ellipsis. A cut text is also
        // smaller, since lines are dropped only once the type is at its floor.
        bool smaller;
        bool cut;
    };
    // In the 160 x 30 case, three lines at size 20 need about 70 units of height. Two lines fit
    // once 2 x 1.16 x size is at most 30, at about size 12, which is above the floor of 10, so
    // nothing is cut.
    const Case cases[] = {
        {"fits as it is", {200, 30}, false, false},
        {"one two three four five six seven", {160, 30}, true, false},  // three lines to two
        {"1234567", {60, 22}, true, false},  // one line: a word is not broken while type shrinks
        {"日本語のテキストは空白なしで折り返す", {120, 30}, true, false},
        {"Voulez-vous recommander cette application à d\u2019autres personnes pour "
         "qu\u2019elles puissent jouer\u00A0?",
         {200, 100},
         true,
         false},
        {"a text far too long for the small box it was given, even in the smallest type",
         {60, 16},
         true,
         true},
        {"Supercalifragilisticexpialidocious", {30, 14}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scene()->removeAllChildren();
        auto label = place(scene(),
                           Label::create(c.text, "", 20, c.box, TextAlignment::Center,
                                         VerticalTextAlignment::Center),
                           {0, 0});
        EXPECT_EQ(label->contentSize(), c.box);
        EXPECT_EQ(label->fontSize(), 20) << "the size asked for stays";
        EXPECT_EQ(label->shownFontSize() < 20, c.smaller);
        EXPECT_GE(label->shownFontSize(), Label::floorSize(20));
        // At the floor of 10 a line takes about 11.6 units, so the boxes 16 and 14 high hold just
        // one line, too narrow for their texts.
        EXPECT_EQ(label->isCut(), c.cut);
        // The small surplus allows for floating-point rounding in the scaled metrics.
        EXPECT_LE(label->textSize().width, c.box.width + 0.01f);
        EXPECT_LE(label->textSize().height, c.box.height + 0.01f);
        step();
        auto quads = glyphQuads(displayList());
        ASSERT_FALSE(quads.empty());
        Rect ink = unionOf(quads);
        EXPECT_GE(ink.minX(), -1);
        EXPECT_LE(ink.maxX(), c.box.width + 1);
        EXPECT_EQ(label->string(), c.text) << "the text itself is kept";
    }
    // The three results fit half the size, but at least 6, and not above the size itself: 20 gives
    // 10, 10 gives 6 rather than 5, and 5 stays 5.
    EXPECT_EQ(Label::floorSize(20), 10);
    EXPECT_EQ(Label::floorSize(10), 6);
    EXPECT_EQ(Label::floorSize(5), 5);

    // Without a height the box is a wrapping width, as before.
    auto growing =
        Label::create("one two three four five six seven", "", 20, {160, 0}, TextAlignment::Left);
    EXPECT_EQ(growing->shownFontSize(), 20);
    EXPECT_GE(growing->lineCount(), 3u);
}

TEST_F(LabelTest, JapaneseKoreanAndChineseComeFromTheFallbackFont) {
    auto label = place(scene(), Label::create("こんにちは 한국 中文", "", 20));
    step();
    auto items = displayList();
    std::vector<const Texture*> pictures;
    for (const auto& item : items)
        if (item.textureName() == "(glyph)") pictures.push_back(item.quad.texture);
    // Five Japanese, two Korean and two Chinese characters; the two spaces draw nothing.
    ASSERT_EQ(pictures.size(), 9u);
    // Real glyphs differ from one another; the "missing" box would be the same picture each time.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t k = i + 1; k < pictures.size(); ++k)
            EXPECT_NE(channel(*pictures[i], 3), channel(*pictures[k], 3))
                << "glyphs " << i << ", " << k;
    // These characters are about as wide as the type size, so nine take roughly 180 units; 135
    // leaves room for narrower ones.
    EXPECT_GT(label->contentSize().width, 9 * 15);
}

TEST_F(LabelTest, MalformedUtf8IsDrawnAsReplacementCharacters) {
    struct Case {
        // A std::string rather than a C string, because one case holds a NUL that would otherwise
        // end the text early.
        std::string text;
        size_t glyphs;  // each bad byte becomes one U+FFFD
    };
    // The first literal is split because a hex escape takes in all the hex digits after it, and
    // 'b' is one of them.
    const Case cases[] = {
        {"a\xff"
         "b",
         3},
        {"\xc3", 1},                  // cut-off two-byte sequence
        {"a\xe3\x81", 3},             // cut-off three-byte sequence at the end
        {"\xc0\xaf", 2},              // overlong "/"
        {"\xed\xa0\x80", 3},          // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", 4},      // above U+10FFFF
        {"\x80\x80x", 3},             // stray continuation bytes
        {std::string("a\0b", 3), 2},  // a NUL takes no room
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        auto label = place(scene(), Label::create(c.text, "", 20));
        // Goes by way of a different text, so that the next call is a real change and the bad
        // bytes pass through setString() as well as create().
        label->setString(c.text + "\xfe");
        label->setString(c.text);
        step();
        EXPECT_EQ(glyphQuads(displayList()).size(), c.glyphs) << testing::PrintToString(c.text);
        // Replacement happens only in what is drawn; the label hands back the bytes it was given,
        // NUL included.
        EXPECT_EQ(label->string(), c.text);
    }
}

TEST_F(LabelTest, GlyphsCarryTheLabelsColourAndOpacity) {
    auto label = place(scene(), Label::create("ok", "", 20));
    label->setColor({255, 0, 0});
    label->setOpacity(128);
    step();
    const auto& items = displayList();
    ASSERT_EQ(items.size(), 2u);
    for (const auto& item : items) {
        EXPECT_EQ(item.quad.color, (Color3{255, 0, 0}));
        EXPECT_EQ(item.quad.opacity, 128);
    }
    // The picture is white; the glyph is in the alpha channel.
    const Texture& picture = *items[0].quad.texture;
    // White takes on any tint, so the colour can travel with the quad and the same picture can
    // serve labels of different colours.
    for (uint8_t red : channel(picture, 0)) EXPECT_EQ(red, 255);
    std::vector<uint8_t> alpha = channel(picture, 3);
    // At least one nearly solid pixel shows that a glyph was really rasterised, which a count of
    // quads would not.
    EXPECT_TRUE(std::any_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a > 200; }));
}

// Glyphs share the texture cache's atlas pages with pictures. A purge of the cache keeps them
// where they are: the labels draw from the same glyphs, rasterised once.
TEST_F(LabelTest, GlyphsStayOnTheirPagesAcrossAPurge) {
    place(scene(), Label::create("AB", "", 20), {0, 0});
    step();
    ASSERT_EQ(displayList().size(), 2u);
    const Texture* glyphA = displayList()[0].quad.texture;
    // The generation changes when glyphs have to be rasterised again, so an equal value after the
    // purge means that the fonts kept theirs.
    uint64_t generation = FontService::instance().generation();

    director().textureCache().removeUnusedTextures();
    director().textureCache().removeAllTextures();
    EXPECT_EQ(FontService::instance().generation(), generation);
    step();
    ASSERT_EQ(displayList().size(), 2u);
    EXPECT_EQ(displayList()[0].quad.texture, glyphA);
    // Asks the font as well as the display list, since a label holding on to an old picture would
    // pass the check above by itself.
    EXPECT_EQ(FontService::instance().font("", 20)->glyph('A').picture.get(), glyphA);
}

// When the atlas lets its pages go, a label draws from glyphs rasterised again onto the new
// pages, and the old page goes with the last label that used it.
TEST_F(LabelTest, GlyphsFollowTheAtlasOntoNewPages) {
    auto label = place(scene(), Label::create("AB", "", 20), {0, 0});
    step();
    ASSERT_EQ(displayList().size(), 2u);
    // Holding the old page keeps its memory from being reused, so the comparison of addresses
    // below cannot be fooled by a new page at the same place. It also lets the reference count be
    // read at the end.
    Ptr<Texture> oldPage = displayList()[0].quad.texture->page();
    EXPECT_EQ(displayList()[1].quad.texture->page(), oldPage.get());
    uint64_t generation = FontService::instance().generation();

    director().textureCache().atlas().dropAllPages();
    EXPECT_NE(FontService::instance().generation(), generation);
    // Nothing touches the label after the pages are dropped; it has to pick up the new glyphs by
    // itself when it is next drawn.
    step();
    const auto& items = displayList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0].quad.texture->page(), oldPage.get());
    Ptr<Font> font = FontService::instance().font("", 20);
    EXPECT_EQ(items[0].quad.texture, font->glyph('A').picture);
    EXPECT_EQ(items[1].quad.texture, font->glyph('B').picture);
    step();  // the display list lets the old glyphs go
    EXPECT_EQ(oldPage->refCount(), 1) << "only this test holds the old page";
}

TEST_F(LabelTest, RasterScaleSharpensGlyphsWithoutChangingTheirSize) {
    place(scene(), Label::create("H", "", 20));
    step();
    // Copied by value, because the next step() replaces the display list.
    Rect source1 = displayList().at(0).quad.source;
    Rect quad1 = displayList().at(0).bounds();
    FontService::instance().setRasterScale(2);
    step();
    Rect source2 = displayList().at(0).quad.source;
    Rect quad2 = displayList().at(0).bounds();
    // The source is in page pixels and the quad in world units: a glyph 15 pixels high becomes
    // about 30 at scale 2 but still covers about 15 units. The margins allow for edges that land
    // on whole pixels.
    EXPECT_NEAR(source2.size.height, 2 * source1.size.height, 2);
    EXPECT_NEAR(quad2.size.height, quad1.size.height, 1);
    EXPECT_NEAR(quad2.minX(), quad1.minX(), 1);
}

}  // namespace
}  // namespace eng::test
