/*
 * Turns UTF-8 text into antialiased pixels on a Canvas with FreeType. A string is decoded to code
 * points, each glyph is rendered and copied, and the copies are merged into one coverage mask for
 * the line. That mask is then blended up to three times, as shadow, outline and fill. Both draw
 * methods share this path and differ only in how they place the mask. The two loaded faces are
 * shared state whose size is set anew on every request, so metrics and glyphs must be read right
 * after asking for the face.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

struct Fonts::Impl {
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};

    // Resizes the shared face even though the method is const, so a later call with another size
    // changes what an earlier result refers to. Sizes are in 1/64 units: 14.5 becomes 928, and at
    // 72 dpi one point is one pixel.
    FT_Face face(float size, Weight w) const {
        FT_Face f = faces[w == Weight::Bold ? 1 : 0];
        FT_Set_Char_Size(f, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72);
        return f;
    }
};

Fonts::Fonts(const std::string& dir) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library)) throw std::runtime_error("FreeType: init failed");
    // The order matters: face() takes index 0 for regular and 1 for bold.
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        const std::string path = dir + "/" + files[i];
        if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->faces[i]))
            throw std::runtime_error("FreeType: cannot open " + path);
    }
}

Fonts::~Fonts() {
    // Faces go before the library, because closing the library also frees its faces and a later
    // FT_Done_Face would touch freed memory.
    for (FT_Face f : impl_->faces)
        if (f) FT_Done_Face(f);
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

Glyph Fonts::glyph(char32_t c, float size, Weight w) const {
    FT_Face f = impl_->face(size, w);
    if (FT_Load_Char(f, c, FT_LOAD_RENDER))
        throw std::runtime_error("FreeType: cannot render glyph");
    // This bitmap lives in the face's single glyph slot and is overwritten by the next load, so
    // the pixels are copied out. A space has no pixels but still has an advance.
    const FT_Bitmap& bm = f->glyph->bitmap;
    Glyph g;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    g.advance = int(std::lround(f->glyph->advance.x / 64.0));
    g.coverage.resize(size_t(g.width) * g.height);
    // Source rows are pitch bytes apart, which can be more than the width; the copy is packed
    // without gaps.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[size_t(y) * g.width + x] = bm.buffer[y * bm.pitch + x];
    return g;
}

int Fonts::ascender(float size, Weight w) const {
    return int(std::lround(impl_->face(size, w)->size->metrics.ascender / 64.0));
}

int Fonts::lineHeight(float size, Weight w) const {
    return int(std::lround(impl_->face(size, w)->size->metrics.height / 64.0));
}

namespace {

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string decode(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // Counts the continuation bytes that the lead byte announces, or -1 if it cannot start a
        // character.
        int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string is replaced too. Only one byte is skipped,
        // so decoding resumes at the very next one.
        if (n < 0 || i + size_t(n) >= s.size()) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for n of 1, 2 or 3. For C3 A9
        // that gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
        char32_t c = n == 0 ? b : b & (0x3f >> n);
        for (int k = 1; k <= n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(c);
        i += size_t(n) + 1;
    }
    return out;
}

// Coverage of a whole line of text, with the ink's bounding box.
struct TextMask {
    int width = 0, height = 0;
    // The bottom row is exclusive, so bottom minus top is the ink height. Both equal the baseline
    // when there is no ink.
    int inkTop = 0, inkBottom = 0;  // rows of the mask holding ink
    int baseline = 0;               // row of the baseline
    std::vector<float> coverage;
};

}  // namespace

// Adds whole-pixel advances without kerning, exactly as buildMask moves its pen, so the measured
// and drawn widths agree.
float Fonts::textWidth(std::string_view text, float size, Weight w) const {
    float width = 0;
    for (char32_t c : decode(text)) width += float(glyph(c, size, w).advance);
    return width;
}

// Shrinks in half-pixel steps and stops at about 6 even if the text is still too wide. A size of 6
// or less comes back unchanged.
float Fonts::fitSize(std::string_view text, float size, float width, Weight w) const {
    while (size > 6 && textWidth(text, size, w) > width) size -= 0.5f;
    return size;
}

namespace {

TextMask buildMask(const Fonts& fonts, std::string_view text, const TextStyle& s, int pad) {
    std::vector<Glyph> glyphs;
    for (char32_t c : decode(text)) glyphs.push_back(fonts.glyph(c, s.size, s.weight));
    const int asc = fonts.ascender(s.size, s.weight);
    const int lh = fonts.lineHeight(s.size, s.weight);
    int width = 0;
    for (const Glyph& g : glyphs) width += g.advance;
    TextMask m;
    // The padding on each side leaves room for the outline to spread without being cut off at the
    // mask's border.
    m.width = width + 2 * pad + 2;
    m.height = lh + 2 * pad + 2;
    m.baseline = pad + 1 + asc;
    m.coverage.assign(size_t(m.width) * m.height, 0.0f);
    int pen = pad + 1;
    // The bounds start inverted so that the first glyph with pixels sets both.
    m.inkTop = m.height;
    m.inkBottom = 0;
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int mx = pen + g.left + x, my = m.baseline - g.top + y;
                if (mx < 0 || my < 0 || mx >= m.width || my >= m.height) continue;
                float& v = m.coverage[size_t(my) * m.width + mx];
                // Taking the maximum keeps overlapping neighbours from adding up to more than full
                // coverage.
                v = std::max(v, g.coverage[size_t(y) * g.width + x] / 255.0f);
            }
        if (g.height > 0) {
            m.inkTop = std::min(m.inkTop, m.baseline - g.top);
            m.inkBottom = std::max(m.inkBottom, m.baseline - g.top + g.height);
        }
        pen += g.advance;
    }
    // Empty or blank text leaves the bounds inverted; collapsing them onto the baseline keeps the
    // vertical middle usable.
    if (m.inkTop >= m.inkBottom) m.inkTop = m.inkBottom = m.baseline;
    return m;
}

// Spreads each pixel's coverage over a disc to form the outline. The work grows with the square of
// the radius, so it suits only thin outlines.
std::vector<float> dilate(const TextMask& m, float radius) {
    std::vector<float> out(m.coverage.size(), 0.0f);
    const int r = int(std::ceil(radius));
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= m.width || sy >= m.height) continue;
                    const float dist = std::sqrt(float(dx * dx + dy * dy));
                    // Full strength up to half a pixel inside the radius, then a one-pixel fade.
                    // With radius 1.5, a direct neighbour counts 1, a diagonal one about 0.59 and
                    // one two pixels away 0.
                    const float k = std::clamp(radius + 0.5f - dist, 0.0f, 1.0f);
                    best = std::max(best, m.coverage[size_t(sy) * m.width + sx] * k);
                }
            out[size_t(y) * m.width + x] = best;
        }
    return out;
}

void composite(Canvas& c, const TextMask& m, int ox, int oy, const TextStyle& s) {
    auto paint = [&](const std::vector<float>& mask, Rgba colour, int sx, int sy) {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const float v = mask[size_t(y) * m.width + x];
                if (v > 0) c.blend(ox + x + sx, oy + y + sy, colour, v);
            }
    };
    // Back to front: the fill has to come last, because the dilated outline also covers the
    // letters themselves.
    if (s.shadow.a > 0) paint(m.coverage, s.shadow, 1, 1);
    if (s.outline.a > 0) paint(dilate(m, s.outlineWidth), s.outline, 0, 0);
    paint(m.coverage, s.colour, 0, 0);
}

}  // namespace

void Fonts::drawCentred(Canvas& c, std::string_view text, float cx, float cy,
                        const TextStyle& s) const {
    const int pad = int(std::ceil(s.outlineWidth)) + 1;
    const TextMask m = buildMask(*this, text, s, pad);
    // Centring uses the visible ink and not the advances, so side bearings do not push a short
    // label off centre. With no ink the left bound stays above the right one and nothing is drawn.
    float inkLeft = float(m.width), inkRight = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.coverage[size_t(y) * m.width + x] > 0) {
                inkLeft = std::min(inkLeft, float(x));
                inkRight = std::max(inkRight, float(x + 1));
            }
    if (inkLeft > inkRight) return;
    const float midX = (inkLeft + inkRight) / 2, midY = (m.inkTop + m.inkBottom) / 2.0f;
    // With ink from 4 to 20 the middle is 12, so a centre of 50 puts the mask's left edge at 38.
    composite(c, m, int(std::lround(cx - midX)), int(std::lround(cy - midY)), s);
}

void Fonts::drawLeft(Canvas& c, std::string_view text, float x, float cy,
                     const TextStyle& s) const {
    const int pad = int(std::ceil(s.outlineWidth)) + 1;
    const TextMask m = buildMask(*this, text, s, pad);
    const float midY = (m.inkTop + m.inkBottom) / 2.0f;
    // Takes off the padding and the extra pixel in front of the pen start, so the pen begins at x.
    // The ink may sit slightly off x by the first glyph's bearing.
    composite(c, m, int(std::lround(x)) - pad - 1, int(std::lround(cy - midY)), s);
}

}  // namespace assetgen
