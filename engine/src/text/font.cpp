/*
 * Turns characters into pictures with FreeType and keeps them for each font. FontService finds a
 * file for a name and shares one Font per file and size; the Font renders a character when it is
 * first asked for, tries its faces in order and puts the picture into the texture cache's atlas.
 * Kept glyphs depend on the raster scale and the atlas's serial. When either changes, the service
 * clears them and raises its generation, by which text laid out earlier can be seen to be stale.
 */
#include "engine/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture_atlas.h"
#include "engine/utf8.h"

namespace eng {
namespace {

// The system's sans-serif, best first (fonts-dejavu-core, fonts-liberation2/fonts-liberation).
constexpr std::array kSansFiles = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
// Faces with Japanese, Korean and Chinese (fonts-droid-fallback, fonts-noto-cjk).
constexpr std::array kCjkFiles = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

// Hangul, which the faces above lack (fonts-nanum).
constexpr std::array kHangulFiles = {
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
};

constexpr float kMinSize = 1, kMaxSize = 256;

FT_Library freetype() {
    // Lives as long as the process: fonts may be released while statics are torn down.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        // The initialiser runs once, so a failed start is logged once and every later call gets
        // null.
        if (FT_Init_FreeType(&lib) != 0) {
            log::line("font: FreeType could not start; text will not be drawn");
            return FT_Library(nullptr);
        }
        return lib;
    }();
    return library;
}

template <size_t N>
std::string firstExisting(const std::array<const char*, N>& files) {
    for (const char* f : files) {
        // With an error_code, a path that cannot be examined counts as absent instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(f, error)) return f;
    }
    return {};
}

const std::string& sansFile() {
    static const std::string file = firstExisting(kSansFiles);
    return file;
}
const std::string& cjkFile() {
    static const std::string file = firstExisting(kCjkFiles);
    return file;
}
const std::string& hangulFile() {
    static const std::string file = firstExisting(kHangulFiles);
    return file;
}

// Only the extension decides, in any letter case: Title.TTF is looked for as a file, while a plain
// name such as Title gets the default font.
bool isFontFileName(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// FreeType gives these lengths in 1/64 pixel, so 832 is 13 pixels.
float fromFixed(FT_Pos v) {
    return float(v) / 64.0f;
}

}  // namespace

// The faces a font draws from: the main one, then the fallbacks, opened when first needed.
struct Font::Faces {
    struct Entry {
        std::string file;
        FT_Face face = nullptr;
        // Set on the first attempt whether it works or not, so a face that cannot be opened is
        // logged once and not tried again.
        bool tried = false;
    };
    std::vector<Entry> chain;

    ~Faces() {
        for (Entry& e : chain)
            if (e.face) FT_Done_Face(e.face);
    }

    // The size given here counts only on the call that opens the face; later changes go through
    // applyScale.
    FT_Face open(Entry& e, float pixels) {
        if (!e.tried) {
            e.tried = true;
            FT_Library lib = freetype();
            if (!lib || FT_New_Face(lib, e.file.c_str(), 0, &e.face) != 0) {
                e.face = nullptr;
                log::line("font: cannot open " + e.file);
            } else {
                setSize(e.face, pixels);
            }
        }
        return e.face;
    }

    static void setSize(FT_Face face, float pixels) {
        // At 72 dpi a point is a pixel, and the size is passed in 1/64 units: 13.5 pixels become
        // 864. The zero width means the same as the height.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixels * 64)), 72, 72);
    }
};

Font::Font(std::string file, float size, float rasterScale)
    : file_(std::move(file)), size_(size), faces_(std::make_unique<Faces>()) {
    // The font's own file comes first, so the others serve only characters it lacks. A file
    // already in the chain is left out, as happens when the font is itself the system's default.
    for (const std::string* f : std::initializer_list<const std::string*>{
             &file_, &sansFile(), &cjkFile(), &hangulFile()}) {
        if (f->empty()) continue;
        bool known = std::any_of(faces_->chain.begin(), faces_->chain.end(),
                                 [&](const Faces::Entry& e) { return e.file == *f; });
        if (!known) faces_->chain.push_back({*f});
    }
    applyScale(rasterScale);
}

Font::~Font() = default;

void Font::applyScale(float rasterScale) {
    rasterScale_ = rasterScale;
    glyphs_.clear();
    // Only open faces are resized here, before the metrics are read from the main one; the rest
    // get the current size when they are opened.
    for (Faces::Entry& e : faces_->chain)
        if (e.face) Faces::setSize(e.face, size_ * rasterScale_);
    FT_Face main =
        faces_->chain.empty() ? nullptr : faces_->open(faces_->chain.front(), size_ * rasterScale_);
    if (main) {
        const FT_Size_Metrics& m = main->size->metrics;
        // The metrics are in rendered pixels, and dividing by the scale gives layout units: 24
        // pixels at scale 2 are 12. The descender is negative below the baseline, so its sign is
        // turned.
        ascent_ = fromFixed(m.ascender) / rasterScale_;
        descent_ = -fromFixed(m.descender) / rasterScale_;
        lineHeight_ = fromFixed(m.height) / rasterScale_;
    } else {
        // No font at all: keep lines apart as a typical face would.
        ascent_ = size_ * 0.8f;
        descent_ = size_ * 0.2f;
        lineHeight_ = size_ * 1.2f;
    }
}

const Glyph& Font::glyph(char32_t c) {
    // Has to come before the lookup, because it may empty glyphs_. For the same reason a returned
    // reference lasts only until the atlas or the scale changes.
    FontService::instance().followAtlas();
    auto it = glyphs_.find(c);
    // Whatever rasterise returns is kept, an empty glyph included, so a character that cannot be
    // drawn is not tried on every call.
    if (it == glyphs_.end()) it = glyphs_.emplace(c, rasterise(c)).first;
    return it->second;
}

Glyph Font::rasterise(char32_t c) {
    Glyph g;
    // Control characters take no room; line breaks are the layout's business.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return g;
    float pixels = size_ * rasterScale_;
    FT_Face face = nullptr;
    FT_UInt index = 0;
    // The first face that knows the character wins, and later ones are not even opened. Index 0 is
    // FreeType's missing glyph, so when no face matches, index is 0 and the load below fetches
    // that box.
    for (Faces::Entry& e : faces_->chain) {
        FT_Face f = faces_->open(e, pixels);
        if (f && (index = FT_Get_Char_Index(f, c)) != 0) {
            face = f;
            break;
        }
    }
    // No face has it: the main face's "missing" box shows where it should be.
    if (!face && !faces_->chain.empty()) face = faces_->open(faces_->chain.front(), pixels);
    if (!face || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.advance = fromFixed(slot->advance.x) / rasterScale_;
    int width = int(bitmap.width), height = int(bitmap.rows);
    // A space ends here, with its advance already set but no picture.
    if (width == 0 || height == 0) return g;

    std::vector<uint8_t> coverage(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch and not by width, since they may be padded; pitch is signed,
        // hence ptrdiff_t.
        const uint8_t* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < width; ++x) {
            // Mono bitmaps hold eight pixels a byte, highest bit first: x = 10 reads bit 5 of byte
            // 1 and becomes 0 or 255.
            uint8_t v = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                            ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                            : row[x];
            coverage[size_t(y) * width + x] = v;
        }
    }
    g.picture = FontService::instance().place(width, height, coverage.data(), width);
    float s = rasterScale_;
    // bitmap_top is the height of the top row above the baseline, so the lower edge is top minus
    // height: 10 - 13 = -3 for a letter that reaches below the line.
    g.quad = Rect(float(slot->bitmap_left) / s, float(slot->bitmap_top - height) / s,
                  float(width) / s, float(height) / s);
    return g;
}

// Adds up advances without wrapping. Empty text has no size at all, but a trailing newline counts
// as one more line. The last line ends without a newline, so its width is compared in the return.
Size Font::measure(std::string_view utf8) {
    std::u32string text = text::decodeUtf8(utf8);
    if (text.empty()) return {};
    float widest = 0, width = 0;
    int lines = 1;
    for (char32_t c : text) {
        if (c == U'\n') {
            widest = std::max(widest, width);
            width = 0;
            ++lines;
        } else {
            width += glyph(c).advance;
        }
    }
    return {std::max(widest, width), lines * lineHeight_};
}

// --- the service

FontService& FontService::instance() {
    // Never destroyed, like the fonts it hands out.
    static FontService* service = new FontService();
    return *service;
}

FontService::FontService() = default;

// The answer is remembered for each name, even when it is the fallback or empty, so a missing file
// is logged once and not looked for again.
std::string FontService::fileFor(const std::string& name) {
    auto it = files_.find(name);
    if (it != files_.end()) return it->second;
    std::string file;
    if (isFontFileName(name)) {
        if (auto found = files::resolve(name)) {
            file = *found;
        } else {
            log::line("font: " + name + " not found; using the default font");
        }
    }
    if (file.empty()) file = sansFile().empty() ? cjkFile() : sansFile();
    if (file.empty()) log::line("font: no font file on this system; text will not be drawn");
    files_.emplace(name, file);
    return file;
}

Ptr<Font> FontService::font(const std::string& name, float size) {
    if (!(size >= kMinSize)) size = kMinSize;  // also catches NaN
    size = std::min(size, kMaxSize);
    std::string file = fileFor(name);
    // The key holds the file and not the name, so all names that end up at the default file share
    // one font per size.
    auto key = std::make_pair(file, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    Ptr<Font> font(new Font(file, size, rasterScale_));
    fonts_.emplace(key, font);
    return font;
}

// Fonts are changed in place, so those handed out before take the new scale too. Their glyphs are
// dropped and the metrics can shift slightly, which is why the generation goes up.
void FontService::setRasterScale(float pixelsPerUnit) {
    pixelsPerUnit = std::clamp(pixelsPerUnit, 0.25f, 4.0f);
    if (pixelsPerUnit == rasterScale_) return;
    rasterScale_ = pixelsPerUnit;
    for (auto& [key, font] : fonts_) font->applyScale(rasterScale_);
    ++generation_;
}

// A new serial means that all pages were dropped, so kept glyphs refer to pages the atlas no
// longer has. Faces and metrics do not depend on the atlas and stay.
void FontService::followAtlas() {
    uint64_t serial = Director::instance().textureCache().atlas().serial();
    if (serial == atlasSerial_) return;
    atlasSerial_ = serial;
    for (auto& [key, font] : fonts_) font->glyphs_.clear();
    ++generation_;
}

// Checks the atlas first, so a caller sees the change even if no glyph was asked for since the
// pages were dropped.
uint64_t FontService::generation() {
    followAtlas();
    return generation_;
}

// pitch is the number of bytes from one coverage row to the next; rasterise passes the width, as
// its rows are packed tight.
Ptr<Texture> FontService::place(int width, int height, const uint8_t* coverage, int pitch) {
    // White everywhere, coverage only in alpha: tinting by the quad colour gives coloured text.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] =
                coverage[ptrdiff_t(y) * pitch + x];
    return Director::instance().textureCache().atlas().add("(glyph)", width, height, rgba);
}

}  // namespace eng
