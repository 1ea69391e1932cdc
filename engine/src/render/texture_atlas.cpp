/*
 * Packs small pictures into large shared pages, so that quads showing different pictures can draw
 * from one texture. add finds room on a page or makes a new page, copies the pixels in with a
 * border and returns a texture that refers to that region. A page is cut into horizontal shelves,
 * each filled from left to right, and grows in height as shelves are added. Room on a page is not
 * reused; pages are dropped whole.
 */
#include "engine/texture_atlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace eng {
namespace {

constexpr int kWhiteSize = 4;  // the white square at each page's top left

// One count serves every atlas, so a serial tells two atlases apart as well as one atlas before
// and after dropAllPages.
uint64_t nextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

// Copies a w x h picture into `page` with its top left at (x, y), and repeats its edge pixels
// once around it.
void copyWithBorder(Texture& page, int x, int y, int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t>& dst = page.pixelsToEdit();
    const size_t stride = size_t(page.width()) * 4;
    auto source = [&](int sx, int sy) {
        // Positions outside the picture read its nearest edge pixel: with w = 10, column -1 reads
        // 0 and column 10 reads 9.
        sx = std::clamp(sx, 0, w - 1);
        sy = std::clamp(sy, 0, h - 1);
        return &rgba[(size_t(sy) * size_t(w) + size_t(sx)) * 4];
    };
    const int b = TextureAtlas::kBorder;
    for (int row = -b; row < h + b; ++row) {
        // The border starts b pixels before (x, y), so x and y must be at least b; add sees to it
        // by shifting the picture by kBorder within its cell.
        uint8_t* out = dst.data() + size_t(y + row) * stride + size_t(x - b) * 4;
        if (row >= 0 && row < h) {
            std::memcpy(out + b * 4, source(0, row), size_t(w) * 4);
            for (int i = 0; i < b; ++i) {
                std::memcpy(out + i * 4, source(0, row), 4);
                std::memcpy(out + size_t(b + w + i) * 4, source(w - 1, row), 4);
            }
        } else {
            // Rows above and below the picture go pixel by pixel, which fills the border's corners
            // too.
            for (int col = -b; col < w + b; ++col)
                std::memcpy(out + size_t(col + b) * 4, source(col, row), 4);
        }
    }
}

}  // namespace

TextureAtlas::TextureAtlas() : serial_(nextSerial()) {}

TextureAtlas::Page TextureAtlas::newPage(int number) {
    std::vector<uint8_t> pixels(size_t(kPageWidth) * kInitialPageHeight * 4, 0);
    for (int y = 0; y < kWhiteSize; ++y)
        std::memset(&pixels[size_t(y) * kPageWidth * 4], 255, kWhiteSize * 4);
    Page page;
    page.texture = make<Texture>("(atlas page " + std::to_string(number) + ")", kPageWidth,
                                 kInitialPageHeight, std::move(pixels));
    // The middle of the square, (2, 2), has two white pixels on every side, so linear filtering
    // there mixes in no other colour.
    page.texture->setWhiteSpot({kWhiteSize / 2.0f, kWhiteSize / 2.0f});
    // The first shelf uses the room beside the white square: it is 5 high and starts at x = 5,
    // which leaves column 4 empty as a gap.
    page.shelves.push_back({0, kWhiteSize + 1, kWhiteSize + 1});
    page.usedHeight = kWhiteSize + 1;
    return page;
}

bool TextureAtlas::place(Page& page, int w, int h, int& x, int& y) {
    // The lowest shelf that takes the cell without wasting more than half its height.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        // A shelf 20 high takes cells from 10 to 20 high; a cell of 9 would waste more than half.
        bool fits = shelf.height >= h && shelf.x + w <= kPageWidth && shelf.height <= 2 * h;
        if (fits && (!best || shelf.height < best->height)) best = &shelf;
    }
    if (!best) {
        if (page.usedHeight + h > kMaxPageHeight) return false;
        page.shelves.push_back({page.usedHeight, h, 0});
        page.usedHeight += h;
        best = &page.shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    Texture& texture = *page.texture;
    if (page.usedHeight > texture.height()) {
        // Doubling keeps regrowth rare: a page 256 high that needs 700 rows goes to 512 and then
        // to 1024.
        int grown = texture.height();
        while (grown < page.usedHeight) grown *= 2;
        // Rows are stored top first: growing downwards keeps every pixel where it was.
        std::vector<uint8_t> pixels = texture.pixels();
        pixels.resize(size_t(kPageWidth) * size_t(grown) * 4, 0);
        // This marks the whole page as changed, so the smaller range that add reports afterwards
        // does not narrow the next upload.
        texture.replacePixels(kPageWidth, grown, std::move(pixels));
    }
    return true;
}

Ptr<Texture> TextureAtlas::add(std::string name, int width, int height,
                               const std::vector<uint8_t>& rgba) {
    // Pictures that are empty, too large or short of pixels skip the atlas and get a texture of
    // their own, with the size and bytes as given.
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest ||
        rgba.size() < size_t(width) * size_t(height) * 4)
        return make<Texture>(std::move(name), width, height, rgba);
    const int cellW = width + 2 * kBorder, cellH = height + 2 * kBorder;
    int x = 0, y = 0;
    Page* page = nullptr;
    // The first page with room wins, so older pages fill up before another is made.
    for (Page& p : pages_)
        if (place(p, cellW, cellH, x, y)) {
            page = &p;
            break;
        }
    if (!page) {
        pages_.push_back(newPage(++pagesMade_));
        page = &pages_.back();
        place(*page, cellW, cellH, x, y);
    }
    Texture& texture = *page->texture;
    copyWithBorder(texture, x + kBorder, y + kBorder, width, height, rgba);
    // The border was written too, so the range covers the whole cell and not just the picture.
    texture.rowsChanged(y, y + cellH);
    return make<Texture>(std::move(name), width, height, &texture, x + kBorder, y + kBorder);
}

void TextureAtlas::dropUnusedPages() {
    std::erase_if(pages_, [](const Page& p) { return p.texture->refCount() == 1; });
}

void TextureAtlas::dropAllPages() {
    pages_.clear();
    // Pictures handed out earlier may still refer to the old pages; the new serial lets their
    // holders notice. dropUnusedPages needs none, as it takes only pages that nothing else refers
    // to.
    serial_ = nextSerial();
}

}  // namespace eng
