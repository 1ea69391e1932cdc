// Fonts: the HUD's bitmap font (text BMFont format with one page) and the two character-map
// fonts of digits from '0' in fixed cells.
#include <algorithm>
#include <cstdio>
#include <string>

#include "art.h"
#include "families.h"

namespace assetgen {

namespace {

// Glyphs 32 to 126 are laid out left to right in rows on a page 256 wide. Placement comes first
// because the page height depends on it; the page pixels and the char records then both read the
// same placed list, so the rectangles in the .fnt text match the picture.
void bitmapFont(Pack& pack, const std::string& name, float size) {
    const Fonts& fonts = pack.fonts();
    const int pageWidth = 256, pad = 2;
    struct Placed {
        int id, x, y;
        Glyph g;
    };
    std::vector<Placed> placed;
    int x = pad, y = pad, rowHeight = 0;
    for (int id = 32; id <= 126; ++id) {
        Glyph g = fonts.glyph(char32_t(id), size, Weight::Regular);
        // A glyph wraps when its right edge plus padding would pass the page: at x = 240 a width
        // of 14 ends exactly at 256 and stays, 15 starts a new row. The new row begins below the
        // tallest glyph of the old one.
        if (x + g.width + pad > pageWidth) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        placed.push_back({id, x, y, g});
        x += g.width + pad;
        rowHeight = std::max(rowHeight, g.height);
    }
    // Doubling from 16 gives the smallest power of two that holds the last row and its padding: y
    // = 90 with a row of 20 needs 112 and gets 128.
    int pageHeight = 16;
    while (pageHeight < y + rowHeight + pad) pageHeight *= 2;

    Canvas page(pageWidth, pageHeight);
    for (const Placed& p : placed)
        for (int gy = 0; gy < p.g.height; ++gy)
            for (int gx = 0; gx < p.g.width; ++gx)
                page.setPixel(p.x + gx, p.y + gy,
                              Rgba{1, 1, 1, p.g.coverage[size_t(gy) * p.g.width + gx] / 255.0f});

    const int base = fonts.ascender(size, Weight::Regular);
    const std::string pageName = name + ".png";
    char line[256];
    std::string text;
    std::snprintf(
        line, sizeof line,
        "info face=\"DejaVu Sans\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
        "smooth=1 aa=1 padding=0,0,0,0 spacing=%d,%d\n",
        int(size), pad, pad);
    text += line;
    std::snprintf(line, sizeof line,
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  fonts.lineHeight(size, Weight::Regular), base, pageWidth, pageHeight);
    text += line;
    text += "page id=0 file=\"" + pageName + "\"\n";
    std::snprintf(line, sizeof line, "chars count=%zu\n", placed.size());
    text += line;
    for (const Placed& p : placed) {
        // BMFont measures yoffset down from the top of the line, hence the glyph's top is taken
        // off the baseline: base 19 and top 15 give 4.
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d "
                      "page=0 chnl=15\n",
                      p.id, p.x, p.y, p.g.width, p.g.height, p.g.left, base - p.g.top, p.g.advance);
        text += line;
    }
    pack.picture(pageName, page);
    pack.file(name + ".fnt", text);
}

// Digits '0' to '9' in cells of w x h, left to right.
Canvas digitMap(const Fonts& fonts, int w, int h, const TextStyle& style) {
    Canvas c(w * 10, h);
    for (int d = 0; d < 10; ++d) {
        const std::string digit(1, char('0' + d));
        // A canvas per digit cuts a wide outline at its cell's edge, so it cannot spill into the
        // next digit.
        Canvas cell(w, h);
        fonts.drawCentred(cell, digit, w / 2.0f, h / 2.0f, style);
        c.blit(cell, d * w, 0);
    }
    return c;
}

}  // namespace

void writeFonts(Pack& pack) {
    bitmapFont(pack, "arialWhite20", 20);

    TextStyle coin = captionStyle(17, rgb(255, 215, 70));
    coin.outline = rgb(90, 50, 0);
    coin.outlineWidth = 1.3f;
    pack.picture("coinfont.png", digitMap(pack.fonts(), 12, 20, coin));

    TextStyle score = captionStyle(22, Rgba{1, 1, 1, 1});
    score.outline = rgb(20, 60, 150);
    score.outlineWidth = 1.8f;
    pack.picture("scorefont.png", digitMap(pack.fonts(), 18, 25, score));
}

}  // namespace assetgen
