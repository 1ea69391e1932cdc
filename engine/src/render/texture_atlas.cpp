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

// A page and where its pictures lie: shelves, and the cells (border included) of pictures that
// are gone, free for others.
class TextureAtlas::Page : public Texture {
  public:
    Page(int number, bool keepsPixels);
    // A place for a w x h cell (border included); false when the page has no room.
    bool place(int w, int h, int& x, int& y);

  private:
    struct Shelf {
        int y, height, x;
    };
    struct Cell {
        int x, y, width, height;
    };
    void pictureGone(const Texture& picture) override;
    bool placeInFreeCell(int w, int h, int& x, int& y);

    std::vector<Shelf> shelves_;
    std::vector<Cell> free_;
    int usedHeight_ = 0;
    bool keepsPixels_;
};

TextureAtlas::Page::Page(int number, bool keepsPixels)
    : Texture("(atlas page " + std::to_string(number) + ")", kPageWidth, kInitialPageHeight,
              std::vector<uint8_t>(keepsPixels ? size_t(kPageWidth) * kInitialPageHeight * 4 : 0)),
      keepsPixels_(keepsPixels) {
    std::vector<uint8_t>& pixels = pixelsToEdit();
    for (int y = 0; keepsPixels && y < kWhiteSize; ++y)
        std::memset(&pixels[size_t(y) * kPageWidth * 4], 255, kWhiteSize * 4);
    setWhiteSpot({kWhiteSize / 2.0f, kWhiteSize / 2.0f});
    shelves_.push_back({0, kWhiteSize + 1, kWhiteSize + 1});
    usedHeight_ = kWhiteSize + 1;
}

void TextureAtlas::Page::pictureGone(const Texture& picture) {
    const Vec2 at = picture.rectInPage({}).origin;
    free_.push_back({int(at.x) - kBorder, int(at.y) - kBorder, picture.width() + 2 * kBorder,
                     picture.height() + 2 * kBorder});
}

bool TextureAtlas::Page::placeInFreeCell(int w, int h, int& x, int& y) {
    // The smallest free cell that holds it; the first of equals.
    auto best = free_.end();
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        bool fits = it->width >= w && it->height >= h;
        if (fits && (best == free_.end() || it->width * it->height < best->width * best->height))
            best = it;
    }
    if (best == free_.end()) return false;
    x = best->x;
    y = best->y;
    free_.erase(best);
    return true;
}

bool TextureAtlas::Page::place(int w, int h, int& x, int& y) {
    if (placeInFreeCell(w, h, x, y)) return true;
    // The lowest shelf that takes the cell without wasting more than half its height.
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_) {
        bool fits = shelf.height >= h && shelf.x + w <= kPageWidth && shelf.height <= 2 * h;
        if (fits && (!best || shelf.height < best->height)) best = &shelf;
    }
    if (!best) {
        if (usedHeight_ + h > kMaxPageHeight) return false;
        shelves_.push_back({usedHeight_, h, 0});
        usedHeight_ += h;
        best = &shelves_.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    if (usedHeight_ > height()) {
        int grown = height();
        while (grown < usedHeight_) grown *= 2;
        // Rows are stored top first: growing downwards keeps every pixel where it was.
        std::vector<uint8_t> grownPixels = pixels();
        if (keepsPixels_) grownPixels.resize(size_t(kPageWidth) * size_t(grown) * 4, 0);
        replacePixels(kPageWidth, grown, std::move(grownPixels));
    }
    return true;
}

TextureAtlas::TextureAtlas() : serial_(nextSerial()) {}
TextureAtlas::~TextureAtlas() = default;

Ptr<Texture> TextureAtlas::add(std::string name, int width, int height,
                               const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest ||
        rgba.size() < size_t(width) * size_t(height) * 4)
        return make<Texture>(std::move(name), width, height,
                             keepsPixels_ ? rgba : std::vector<uint8_t>());
    const int cellW = width + 2 * kBorder, cellH = height + 2 * kBorder;
    int x = 0, y = 0;
    Page* page = nullptr;
    for (const Ptr<Page>& p : pages_)
        if (p->place(cellW, cellH, x, y)) {
            page = p.get();
            break;
        }
    if (!page) {
        pages_.push_back(make<Page>(++pagesMade_, keepsPixels_));
        page = pages_.back().get();
        page->place(cellW, cellH, x, y);
    }
    if (keepsPixels_) copyWithBorder(*page, x + kBorder, y + kBorder, width, height, rgba);
    page->rowsChanged(y, y + cellH);
    return make<Texture>(std::move(name), width, height, page, x + kBorder, y + kBorder);
}

void TextureAtlas::dropUnusedPages() {
    std::erase_if(pages_, [](const Ptr<Page>& p) { return p->refCount() == 1; });
}

void TextureAtlas::dropAllPages() {
    pages_.clear();
    // Pictures handed out earlier may still refer to the old pages; the new serial lets their
    // holders notice. dropUnusedPages needs none, as it takes only pages that nothing else refers
    // to.
    serial_ = nextSerial();
}

}  // namespace eng
