#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace eng {

// Packs pictures into atlas pages: textures 2048 pixels wide that grow downwards as pictures
// arrive, in shelves (rows of pictures as high as the first one in them). The place of a picture
// that is destroyed is taken by the next picture that fits in it, so pictures loaded again and
// again (at every scene change) do not make the pages grow. Every picture gets a border of its
// own edge pixels, so filtering at its edges never picks up a neighbour; every page starts with
// a small opaque white square, its white spot. A picture larger than kLargest on a side keeps a
// texture of its own.
class TextureAtlas {
  public:
    TextureAtlas();
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    static constexpr int kPageWidth = 2048;
    static constexpr int kInitialPageHeight = 256;
    static constexpr int kMaxPageHeight = 2048;
    static constexpr int kLargest = 1024;
    static constexpr int kBorder = 1;  // copied edge pixels around each picture

    // A picture of `rgba` (width x height, rows from the top), on a page when it fits.
    Ptr<Texture> add(std::string name, int width, int height, const std::vector<uint8_t>& rgba);
    // Without pixels (for a renderer that draws none, as headless runs have), pictures and pages
    // take their places and sizes as ever but keep no pixels. For pictures added from now on.
    void setKeepsPixels(bool keep) { keepsPixels_ = keep; }
    bool keepsPixels() const { return keepsPixels_; }
    // Forgets the pages that hold no picture in use anymore.
    void dropUnusedPages();
    // Forgets every page; pictures in use keep theirs, new pictures go to new pages.
    void dropAllPages();
    size_t pageCount() const { return pages_.size(); }
    // Differs between atlases and after every dropAllPages, so that whoever keeps pictures of
    // its own on the pages (the fonts' glyphs) can tell when to put them on the new ones.
    uint64_t serial() const { return serial_; }

  private:
    class Page;
    int pagesMade_ = 0;
    bool keepsPixels_ = true;
    uint64_t serial_;
    std::vector<Ptr<Page>> pages_;
};

}  // namespace eng
