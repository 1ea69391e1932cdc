#include "engine/texture_atlas.h"

#include <gtest/gtest.h>

#include <set>

#include "../text/text_fixtures.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

namespace eng {
namespace {

// A w x h picture whose every pixel is distinct: (x, y, seed, 255).
std::vector<uint8_t> pattern(int w, int h, uint8_t seed) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rgba.insert(rgba.end(), {uint8_t(x), uint8_t(y), seed, 255});
    return rgba;
}

// The page pixel at (x, y) of `picture` (which may be -1 or the width: the border).
std::vector<uint8_t> pixelAt(const Texture& picture, int x, int y) {
    const Texture& page = *picture.page();
    Rect r = picture.rectInPage({float(x), float(y), 1, 1});
    const uint8_t* p =
        &page.pixels()[(size_t(r.minY()) * size_t(page.width()) + size_t(r.minX())) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> expected(const std::vector<uint8_t>& rgba, int w, int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Pictures of many sizes land on one page, each at its own place, pixel for pixel, ringed by a
// copy of its own edge, and with the page's white spot out of the way of all of them.
TEST(TextureAtlas, PacksPicturesWithABorderOfTheirOwnEdges) {
    TextureAtlas atlas;
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {3, 7}, {64, 64}, {480, 320}, {100, 5}, {5, 100}, {32, 32}, {1000, 40}};
    std::vector<Ptr<Texture>> pictures;
    std::vector<std::vector<uint8_t>> sources;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        sources.push_back(pattern(sizes[i].w, sizes[i].h, uint8_t(i)));
        pictures.push_back(atlas.add("p" + std::to_string(i), sizes[i].w, sizes[i].h, sources[i]));
    }
    EXPECT_EQ(atlas.pageCount(), 1u);
    const Texture* page = pictures[0]->page();
    ASSERT_NE(page, pictures[0].get());
    ASSERT_TRUE(page->whiteSpot());

    std::vector<Rect> cells;  // picture and border
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Texture& p = *pictures[i];
        int w = sizes[i].w, h = sizes[i].h;
        SCOPED_TRACE(p.name());
        EXPECT_EQ(p.page(), page);
        EXPECT_EQ(p.width(), w);
        EXPECT_EQ(p.height(), h);
        EXPECT_TRUE(p.pixels().empty()) << "the page has the pixels";
        for (int y = -1; y <= h; ++y)
            for (int x = -1; x <= w; ++x)
                ASSERT_EQ(pixelAt(p, x, y),
                          expected(sources[i], w, std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)))
                    << "at " << x << ", " << y;
        Rect r = p.rectInPage({0, 0, float(w), float(h)});
        cells.push_back({r.minX() - 1, r.minY() - 1, float(w + 2), float(h + 2)});
    }
    Vec2 spot = *page->whiteSpot();
    const uint8_t* white =
        &page->pixels()[(size_t(spot.y) * size_t(page->width()) + size_t(spot.x)) * 4];
    EXPECT_EQ(std::vector<uint8_t>(white, white + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    cells.push_back({spot.x - 2, spot.y - 2, 4, 4});
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t k = i + 1; k < cells.size(); ++k) {
            const Rect &a = cells[i], &b = cells[k];
            bool apart = a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() ||
                         b.maxY() <= a.minY();
            EXPECT_TRUE(apart) << "cells " << i << " and " << k << " overlap";
        }
}

// A page grows downwards as it fills, keeping what it holds, and a full page opens another;
// pictures larger than a page takes keep a texture of their own.
TEST(TextureAtlas, GrowsOpensPagesAndLeavesBigPicturesAlone) {
    TextureAtlas atlas;
    auto first = atlas.add("first", 8, 8, pattern(8, 8, 1));
    int startHeight = first->page()->height();
    std::vector<Ptr<Texture>> many;
    const std::vector<uint8_t> wide = pattern(1000, 200, 2);
    for (int i = 0; i < 40; ++i) many.push_back(atlas.add("wide", 1000, 200, wide));
    EXPECT_GT(first->page()->height(), startHeight);
    EXPECT_LE(first->page()->height(), TextureAtlas::kMaxPageHeight);
    EXPECT_EQ(pixelAt(*first, 7, 7), expected(pattern(8, 8, 1), 8, 7, 7)) << "kept while growing";
    EXPECT_GT(atlas.pageCount(), 1u);
    std::set<const Texture*> pages;
    for (const auto& p : many) pages.insert(p->page());
    EXPECT_EQ(pages.size(), atlas.pageCount());

    for (auto [w, h] : {std::pair{1025, 10}, std::pair{10, 1025}}) {
        auto alone = atlas.add("alone", w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4));
        EXPECT_EQ(alone->page(), alone.get()) << w << " x " << h;
        EXPECT_EQ(alone->pixels().size(), size_t(w) * size_t(h) * 4);
    }
}

// Forgetting pages leaves the pictures in use with theirs; a page goes once no picture on it is
// used any more.
TEST(TextureAtlas, APageLivesWhileAPictureOnItIsUsed) {
    TextureAtlas atlas;
    Ptr<Texture> used = atlas.add("used", 4, 4, pattern(4, 4, 1));
    atlas.add("unused", 4, 4, pattern(4, 4, 2));
    Ptr<Texture> page = used->page();
    atlas.dropUnusedPages();
    EXPECT_EQ(atlas.pageCount(), 1u) << "a picture on it is in use";

    atlas.dropAllPages();
    EXPECT_EQ(atlas.pageCount(), 0u);
    EXPECT_EQ(pixelAt(*used, 3, 3), expected(pattern(4, 4, 1), 4, 3, 3)) << "still drawable";
    Ptr<Texture> next = atlas.add("next", 4, 4, pattern(4, 4, 3));
    EXPECT_NE(next->page(), page.get()) << "new pictures go to a new page";

    EXPECT_EQ(page->refCount(), 2) << "held by this test and the picture in use";
    used = nullptr;
    EXPECT_EQ(page->refCount(), 1);
    atlas.dropUnusedPages();
    EXPECT_EQ(atlas.pageCount(), 1u) << "the picture on the new page is still used";
    next = nullptr;
    atlas.dropUnusedPages();
    EXPECT_EQ(atlas.pageCount(), 0u);
}

using AtlasDrawingTest = test::EngineTest;

// Image files go onto a page as they are loaded; sprites of them, a colour fill between them
// and a bitmap-font-like sheet cut into frames all draw from that page in one batch. Purging
// the cache keeps the sprite's picture and page, and the picture is found again, not decoded.
TEST_F(AtlasDrawingTest, LoadedPicturesDrawInOneBatchAndSurviveAPurge) {
    test::writeFile(tempDir() / "a.png", test::encodePng(8, 8, pattern(8, 8, 1)));
    test::writeFile(tempDir() / "sheet.png", test::encodePng(32, 16, pattern(32, 16, 2)));
    files::addSearchPath(tempDir().string());
    TextureCache& cache = director().textureCache();

    auto a = Sprite::create("a.png");
    auto fill = ColorLayer::create({10, 20, 30, 255}, {50, 50});
    auto frame = Sprite::createWithFrame(SpriteFrame::create("sheet.png", {16, 0, 16, 16}).get());
    for (Node* n : {static_cast<Node*>(a.get()), static_cast<Node*>(fill.get()),
                    static_cast<Node*>(frame.get())})
        scene()->addChild(n);
    step();
    ASSERT_EQ(displayList().size(), 3u);
    EXPECT_EQ(renderer().batchCount(), 1u);
    const Texture* page = displayList()[0].drawnFrom;
    for (const auto& item : displayList()) EXPECT_EQ(item.drawnFrom, page) << item.textureName();
    EXPECT_EQ(displayList()[0].textureName(), "a.png");
    Rect cut = displayList()[2].pageSource();
    EXPECT_EQ(cut.size, Size(16, 16));
    EXPECT_EQ(cut, frame->texture()->rectInPage({16, 0, 16, 16}));

    Ptr<Texture> picture = a->texture();
    cache.removeUnusedTextures();
    cache.removeAllTextures();
    EXPECT_EQ(cache.find("a.png"), picture.get()) << "still in use";
    EXPECT_EQ(pixelAt(*picture, 0, 0), expected(pattern(8, 8, 1), 8, 0, 0));
    test::writeFile(tempDir() / "a.png", test::encodePng(8, 8, pattern(8, 8, 3)));
    EXPECT_EQ(cache.addImage("a.png").get(), picture.get()) << "not decoded again";

    scene()->removeAllChildren();
    a = nullptr;
    frame = nullptr;
    picture = nullptr;
    step();  // the display list lets them go
    cache.removeAllTextures();
    EXPECT_EQ(cache.find("a.png"), nullptr) << "gone with its last user";
    EXPECT_EQ(pixelAt(*cache.addImage("a.png"), 0, 0), expected(pattern(8, 8, 3), 8, 0, 0))
        << "decoded again";
}

// Without pixels (headless), pictures and pages take the same places and sizes as with them.
TEST(TextureAtlas, WithoutPixelsPicturesTakeTheSamePlaces) {
    TextureAtlas with, without;
    without.setKeepsPixels(false);
    std::vector<Ptr<Texture>> kept;
    for (int i = 0; i < 150; ++i) {
        int w = 5 + (i * 37) % 200, h = 3 + (i * 53) % 120;
        std::vector<uint8_t> rgba = pattern(w, h, uint8_t(i));
        Ptr<Texture> a = with.add("p", w, h, rgba), b = without.add("p", w, h, rgba);
        ASSERT_EQ(a->rectInPage({0, 0, 1, 1}), b->rectInPage({0, 0, 1, 1})) << i;
        ASSERT_EQ(a->page()->size(), b->page()->size()) << i;
        EXPECT_TRUE(b->page()->pixels().empty());
        if (i % 3) kept.push_back(b);  // the rest leave their places to others
        if (i % 3) kept.push_back(a);
    }
    EXPECT_EQ(with.pageCount(), without.pageCount());
    Ptr<Texture> alone = without.add("alone", 1100, 2, std::vector<uint8_t>(1100 * 2 * 4));
    EXPECT_TRUE(alone->pixels().empty());
}

// The place of a picture that is gone is taken by the next one that fits in it, so loading the
// same pictures again and again keeps the page as it is.
TEST(TextureAtlas, APictureTakesThePlaceOfOneThatIsGone) {
    TextureAtlas atlas;
    Ptr<Texture> kept = atlas.add("kept", 4, 4, pattern(4, 4, 1));
    Ptr<Texture> first = atlas.add("first", 8, 6, pattern(8, 6, 2));
    Rect place = first->rectInPage({0, 0, 8, 6});
    int height = first->page()->height();
    first = nullptr;
    for (int round = 0; round < 200; ++round) {
        Ptr<Texture> again = atlas.add("again", 8, 6, pattern(8, 6, 3));
        ASSERT_EQ(again->rectInPage({0, 0, 8, 6}), place) << round;
        EXPECT_EQ(pixelAt(*again, 7, 5), expected(pattern(8, 6, 3), 8, 7, 5));
    }
    EXPECT_EQ(kept->page()->height(), height);
    Ptr<Texture> smaller = atlas.add("smaller", 5, 5, pattern(5, 5, 4));
    EXPECT_EQ(smaller->rectInPage({0, 0, 5, 5}).origin, place.origin) << "a smaller one fits";
    Ptr<Texture> larger = atlas.add("larger", 9, 6, pattern(9, 6, 5));
    EXPECT_NE(larger->rectInPage({0, 0, 9, 6}).origin, place.origin);
}

// Text shares the pages, so only a texture of its own (a picture too big for a page) or a
// scissor change ends a batch. A fill joins the batch before it; first in a frame it has none
// to join and takes the white texture.
TEST_F(AtlasDrawingTest, TextAndScissorsEndBatchesAndFillsJoinThem) {
    TextureAtlas& atlas = director().textureCache().atlas();
    Ptr<Texture> picture = atlas.add("p.png", 4, 4, pattern(4, 4, 1));
    scene()->addChild(ColorLayer::create({1, 2, 3, 255}, {10, 10}));
    scene()->addChild(Sprite::createWithTexture(picture.get()));
    scene()->addChild(Label::create("Hi", "", 12));
    scene()->addChild(ColorLayer::create({1, 2, 3, 255}, {10, 10}));
    Ptr<Texture> big = atlas.add("big.png", 1100, 4, std::vector<uint8_t>(1100 * 4 * 4, 255));
    scene()->addChild(Sprite::createWithTexture(big.get()));
    scene()->addChild(Sprite::createWithTexture(picture.get()));
    step();
    ASSERT_EQ(displayList().size(), 7u);
    EXPECT_EQ(displayList().front().drawnFrom, nullptr);
    EXPECT_EQ(displayList()[2].drawnFrom, picture->page()) << "the text is on the page too";
    EXPECT_EQ(renderer().batchCount(), 4u) << "white; page, text and fill; big; page";

    NullRenderer r;
    FrameBuffer frame;
    QuadCommand q;
    q.texture = picture;
    auto add = [&] { frame.add(q); };
    frame.begin({480, 320});
    add();
    frame.setScissor(Rect{0, 0, 10, 10});
    add();
    frame.setScissor(std::nullopt);
    frame.setScissor(Rect{0, 0, 10, 10});  // back before anything was drawn: the same batch
    add();
    frame.setScissor(std::nullopt);
    add();
    r.submit(frame);
    EXPECT_EQ(r.batchCount(), 3u);
    EXPECT_EQ(r.displayList()[2].batch, 1u);
}

}  // namespace
}  // namespace eng
