// The ".fnt" reader on arbitrary text, through the same load the labels use. The font's folder
// holds a 64 x 64 page image named "page.png", so inputs that name it get as far as the chars.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bitmap_font.h"
#include "engine/director.h"
#include "engine/log.h"
#include "scratch_dir.h"

namespace {

constexpr int kPageSize = 64;

// The page image stays cached (this holds it), so only the inputs' own work is measured.
eng::Ptr<eng::Texture> page;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log::setEcho(false);
    std::vector<uint8_t> white(size_t(kPageSize) * kPageSize * 4, 0xff);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = kPageSize;
    image.format = PNG_FORMAT_RGBA;
    std::string file = (fuzz::ScratchDir::instance().path() / "page.png").string();
    if (!png_image_write_to_file(&image, file.c_str(), 0, white.data(), 0, nullptr))
        __builtin_trap();
    page = eng::Director::instance().textureCache().addImage(file);
    if (!page) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string fnt = fuzz::ScratchDir::instance().write("font.fnt", data, size).string();
    eng::Ptr<eng::BitmapFont> font = eng::BitmapFont::load(fnt);
    if (font) {
        // Every glyph lies inside its page.
        for (char32_t c = 0; c < 256; ++c) {
            const eng::BitmapGlyph* g = font->glyph(c);
            if (!g) continue;
            eng::Texture* texture = font->page(g->page);
            if (!texture || g->source.maxX() > float(texture->width()) ||
                g->source.maxY() > float(texture->height()))
                __builtin_trap();
        }
    }
    eng::BitmapFont::purgeCache();
    eng::Director::instance().textureCache().removeUnusedTextures();
    eng::log::clear();
    return 0;
}
