// Items and pickups: the item box sheet, coins and price badges, the HUD's heart and coin plate,
// and the hit effect sheets.
#include <cmath>
#include <string>

#include "art.h"
#include "families.h"

namespace assetgen {

namespace {

// Paints small pictures at fixed pixel coordinates and hands each one to the Pack under its file
// name. drawItems is the only entry point; the helpers above it return shapes or whole canvases,
// or paint onto a canvas they are given, and keep no state between calls. Sheets run left to
// right: itemSheet and coinRotation paint straight onto the wide canvas with the cell's offset in
// their x coordinates, while burstSheet and superAura paint each frame on a canvas of its own and
// blit it into place.
constexpr float kPi = 3.14159265f;

// Paints from back to front: a dark rim, the lit face at 0.86 of the size, an inner disc and a
// bright upright stroke. Widths follow rx and heights follow ry, so a small rx alone gives a coin
// turned towards its edge.
void coinFace(Canvas& c, Vec centre, float rx, float ry) {
    const Rgba gold = rgb(245, 190, 40);
    c.fill(ellipse(centre, rx, ry), shade(gold, 0.55f));
    // A coin this narrow has no room for a face. In coinRotation frame 3 has rx 0.8, so it stays a
    // plain dark sliver.
    if (rx < 1.2f) return;
    // The light sits up and to the left. Its radius follows the larger of rx and ry, so a
    // half-turned coin keeps a broad gradient: rx 4.55 and ry 7.5 give 7.5 * 1.6 = 12.
    c.fill(ellipse(centre, rx * 0.86f, ry * 0.86f),
           radial({centre.x - rx * 0.3f, centre.y - ry * 0.3f}, std::max(rx, ry) * 1.6f,
                  shade(gold, 1.45f), shade(gold, 0.8f)));
    c.fill(ellipse(centre, rx * 0.5f, ry * 0.55f), withAlpha(shade(gold, 0.7f), 0.8f));
    c.fill(ellipse({centre.x, centre.y}, rx * 0.16f, ry * 0.38f), shade(gold, 1.5f));
}

// Every icon sits on a rounded tile whose colour tells good items from bad ones.
void tile(Canvas& c, float x, Rgba colour) {
    // The plate leaves one pixel free on each side of the 32 pixel cell, so neighbouring tiles
    // stay two pixels apart.
    drawPlate(c, x + 1, 1, 30, 30, 6, shade(colour, 1.3f), shade(colour, 0.6f), shade(colour, 0.3f),
              1.5f);
}

// Two overlapping circles form the lobes and a triangle the point. The result reaches 1.05 s to
// each side and below c, but only 0.8 s above it: s 8 at (14, 14) spans x 5.6 to 22.4 and y 7.6 to
// 22.4.
Shape heartShape(Vec c, float s) {
    return unite(unite(circle({c.x - s * 0.5f, c.y - s * 0.25f}, s * 0.55f),
                       circle({c.x + s * 0.5f, c.y - s * 0.25f}, s * 0.55f)),
                 polygon({{c.x - s * 1.02f, c.y - s * 0.05f},
                          {c.x + s * 1.02f, c.y - s * 0.05f},
                          {c.x, c.y + s * 1.05f}}));
}

// The head starts 1.6 widths before the tip and spreads 1.3 widths to each side. From (213, 5) to
// (213, 27) with width 4, the neck lies at y 20.6 and the head spans x 207.8 to 218.2.
Shape arrowShape(Vec from, Vec to, float width) {
    const Vec d = to - from;
    const float len = length(d);
    // from and to must differ, since a zero length would divide by zero here.
    const Vec u = d * (1 / len), n{-u.y, u.x};
    const Vec neck = to - u * (width * 1.6f);
    return unite(capsule(from, neck, width / 2),
                 polygon({to, neck + n * (width * 1.3f), neck - n * (width * 1.3f)}));
}

// The drill points up: tip is its highest point and the body lies below it. With tip (176, 5) and
// h 20, the cone widens down to y 14, the sides stand at x 169.6 and 182.4, and the base is at y
// 25.
Shape drillShape(Vec tip, float h) {
    return polygon({tip,
                    {tip.x + h * 0.32f, tip.y + h * 0.45f},
                    {tip.x + h * 0.32f, tip.y + h},
                    {tip.x - h * 0.32f, tip.y + h},
                    {tip.x - h * 0.32f, tip.y + h * 0.45f}});
}

// Eleven cells of 32 pixels make the width of 352. The cell's offset is written into each
// coordinate, so moving an icon means changing its tile and all its shapes together. The tile
// comes first in its cell because it would cover the icon.
Canvas itemSheet(const Fonts& fonts) {
    Canvas c(352, 32);
    const Rgba white{1, 1, 1, 1};
    // 0: Life +1
    tile(c, 0, rgb(230, 70, 110));
    c.fill(heartShape({14, 14}, 8), rgb(255, 230, 235));
    fonts.drawCentred(c, "+1", 23, 23, captionStyle(10));
    // 32: Super, a golden star
    tile(c, 32, rgb(240, 170, 30));
    // The glow goes under the star, so the sharp shape keeps a clear edge inside its halo.
    c.glow(starShape({48, 17}, 11, 5, 5), rgb(255, 255, 200, 0.6f), 3);
    c.fill(starShape({48, 17}, 11, 5, 5), rgb(255, 250, 190));
    // 64: Blind, a crossed-out eye
    tile(c, 64, rgb(90, 60, 130));
    // Cutting the inner ellipse out leaves a white rim 2.5 wide at the sides and 2.2 at the top
    // and bottom, with the tile showing between rim and pupil.
    c.fill(subtract(ellipse({80, 16}, 11, 6.5f), ellipse({80, 16}, 8.5f, 4.3f)), white);
    c.fill(circle({80, 16}, 3.5f), white);
    c.fill(capsule({70, 25}, {90, 7}, 1.6f), rgb(255, 90, 90));
    // 96: Slow, an hourglass
    tile(c, 96, rgb(70, 130, 200));
    c.fill(polygon({{104, 6}, {120, 6}, {113, 16}, {120, 26}, {104, 26}, {111, 16}}), white);
    c.fill(polygon({{107, 8}, {117, 8}, {112, 14}}), rgb(250, 220, 120));
    c.fill(polygon({{106, 24}, {118, 24}, {112, 19}}), rgb(250, 220, 120));
    c.fill(rect(102, 4, 20, 2.5f), rgb(230, 230, 240));
    c.fill(rect(102, 25.5f, 20, 2.5f), rgb(230, 230, 240));
    // 128: Small, four arrows pointing in at a small square
    tile(c, 128, rgb(50, 170, 130));
    // The arrows mirror each other around (144, 16), and their tips stop 1.5 pixels short of the
    // square's corners in x and y.
    c.fill(roundRect(140, 12, 8, 8, 1.5f), white);
    c.fill(arrowShape({132, 4}, {138.5f, 10.5f}, 2.6f), white);
    c.fill(arrowShape({156, 4}, {149.5f, 10.5f}, 2.6f), white);
    c.fill(arrowShape({132, 28}, {138.5f, 21.5f}, 2.6f), white);
    c.fill(arrowShape({156, 28}, {149.5f, 21.5f}, 2.6f), white);
    // 160: Drill Reset, a drill with a circular arrow (the drill jumps up)
    tile(c, 160, rgb(200, 70, 50));
    c.fill(drillShape({176, 5}, 20), rgb(220, 220, 230));
    // The rectangle cuts the top out of the ring, and the triangle below closes the right end of
    // that gap as an arrowhead.
    c.fill(subtract(ring({176, 16}, 11, 1.5f), rect(170, 2, 14, 8)), rgb(255, 220, 120));
    c.fill(polygon({{183, 4}, {187, 10}, {180, 10}}), rgb(255, 220, 120));
    // 192: Drill Down, a drill and a down arrow
    tile(c, 192, rgb(60, 160, 80));
    c.fill(drillShape({201, 8}, 18), rgb(220, 220, 230));
    c.fill(arrowShape({213, 5}, {213, 27}, 4), rgb(255, 255, 150));
    // 224: Stop, a red octagon with a pause sign
    tile(c, 224, rgb(70, 80, 100));
    {
        std::vector<Vec> oct;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees gives the octagon flat sides at top, bottom, left and
            // right; starting at 0 would stand it on a corner.
            const float a = kPi / 8 + kPi / 4 * float(i);
            oct.push_back({240 + 12 * std::cos(a), 16 + 12 * std::sin(a)});
        }
        c.fill(polygon(oct), rgb(230, 50, 50));
        c.fill(rect(235, 10, 3.5f, 12), white);
        c.fill(rect(242, 10, 3.5f, 12), white);
    }
    // 256: Reverse, two opposed arrows
    tile(c, 256, rgb(170, 60, 170));
    c.fill(arrowShape({266, 26}, {266, 6}, 4), white);
    c.fill(arrowShape({278, 6}, {278, 26}, 4), rgb(255, 200, 255));
    // 288: the mystery box
    drawPlate(c, 289, 1, 30, 30, 4, rgb(255, 210, 90), rgb(200, 120, 30), rgb(110, 60, 10), 1.5f);
    c.fill(rect(289, 14.5f, 30, 3), rgb(150, 80, 20, 0.6f));
    fonts.drawCentred(c, "?", 304, 16, captionStyle(20));
    // 320: Coin +1
    tile(c, 320, rgb(60, 120, 200));
    coinFace(c, {336, 16}, 11, 11);
    return c;
}

// Six frames of 17 pixels cover half a turn in steps of 30 degrees. A seventh would equal frame 0,
// so the sheet repeats without a jump.
Canvas coinRotation() {
    Canvas c(102, 17);
    for (int f = 0; f < 6; ++f) {
        // The half widths come out as 8.3, 7.3, 4.55, 0.8, 4.55 and 7.3. The added 0.8 keeps the
        // edge-on frame visible, and 8.3 still fits the 8.5 pixel half frame.
        const float w = std::fabs(std::cos(float(f) * kPi / 6)) * 7.5f + 0.8f;
        coinFace(c, {8.5f + 17.0f * f, 8.5f}, w, 7.5f);
    }
    return c;
}

// The text is centred on the plate at x 55, or moved to 62 to make room for the coin, which ends
// at x 25. The text size is fixed, so a longer text is not shrunk to fit.
Canvas badge(const Fonts& fonts, const std::string& text, Rgba colour, bool coin) {
    Canvas c(110, 28);
    drawPlate(c, 1, 1, 108, 26, 12, shade(colour, 1.3f), shade(colour, 0.65f), shade(colour, 0.3f),
              1.5f);
    if (coin) {
        coinFace(c, {16, 14}, 9, 9);
        fonts.drawCentred(c, text, 62, 14, captionStyle(16));
    } else {
        fonts.drawCentred(c, text, 55, 14, captionStyle(16));
    }
    return c;
}

// A burst of sparks: frame f of n grows and fades. `hot` and `cool` colour its core and rays.
Canvas burstSheet(int frameW, int frameH, int frames, Rgba hot, Rgba cool, float squash,
                  const std::string& seed) {
    Canvas sheet(frameW * frames, frameH);
    for (int f = 0; f < frames; ++f) {
        // The rays of the last frame end 1.1 * maxR from the centre, which is 25.85 in a 50 pixel
        // frame. A canvas per frame keeps those ends out of the next cell.
        Canvas c(frameW, frameH);
        // Seeding again in each frame repeats the same ten angles, so each ray travels outwards
        // along one line. One generator for the whole sheet would scatter the rays anew in each
        // frame.
        Random rnd(seed);
        // t runs from 1 / frames to 1 and is never 0, so the first frame already shows a burst. At
        // t 1 fade is still 0.3, so the last frame is faint but not empty.
        const float t = (float(f) + 1) / float(frames);
        const Vec o{frameW / 2.0f, frameH / 2.0f};
        const float maxR = std::min(frameW, frameH) * 0.47f;
        const float fade = 1 - t * 0.7f;
        c.glow(circle(o, maxR * 0.25f * (1 + t)), withAlpha(cool, 0.5f * fade), maxR * 0.5f);
        c.fill(starShape(o, maxR * (0.45f + 0.55f * t), maxR * 0.2f, 8, t * 25),
               withAlpha(hot, fade));
        for (int i = 0; i < 10; ++i) {
            const float a = rnd.range(0, 2 * kPi);
            const float r0 = maxR * (0.3f + 0.6f * t), r1 = r0 + maxR * 0.2f;
            // squash scales y only and flattens the spread of the rays; the glow and the star stay
            // round.
            const Vec p0{o.x + r0 * std::cos(a), o.y + r0 * std::sin(a) * squash};
            const Vec p1{o.x + r1 * std::cos(a), o.y + r1 * std::sin(a) * squash};
            c.fill(capsule(p0, p1, 1.1f), withAlpha(mix(hot, cool, t), fade));
        }
        sheet.blit(c, f * frameW, 0);
    }
    return sheet;
}

Canvas superAura() {
    Canvas sheet(114, 35);
    for (int f = 0; f < 3; ++f) {
        Canvas c(38, 35);
        const Vec o{19, 17.5f};
        // The fill is clear at the centre and strongest at the edge, so what lies under the middle
        // stays visible.
        c.fill(ellipse(o, 18, 16.5f),
               radial(o, 18, rgb(255, 240, 120, 0.0f), rgb(255, 220, 60, 0.45f)));
        c.fill(subtract(ellipse(o, 18, 16.5f), ellipse(o, 16, 14.5f)), rgb(255, 245, 170, 0.9f));
        for (int i = 0; i < 4; ++i) {
            // The stars stand 90 degrees apart and move on by 30 degrees per frame. After three
            // frames each reaches its neighbour's place, so the animation loops smoothly.
            const float a = float(i) * kPi / 2 + float(f) * kPi / 6;
            c.fill(starShape({o.x + 15 * std::cos(a), o.y + 14 * std::sin(a)}, 4, 1, 4),
                   Rgba{1, 1, 1, 1});
        }
        sheet.blit(c, f * 38, 0);
    }
    return sheet;
}

}  // namespace

// main compares the names written here with the manifest and fails on a missing or extra one, so a
// renamed picture needs its manifest line changed too.
void drawItems(Pack& pack) {
    const Fonts& fonts = pack.fonts();
    pack.picture("itembox.png", itemSheet(fonts));
    pack.picture("coinrotation.png", coinRotation());

    const int prices[6] = {50, 150, 300, 500, 700, 1000};
    // File numbers start at 1 and the array at 0: coin1.png shows 50 and coin6.png shows 1000.
    for (int i = 1; i <= 6; ++i)
        pack.picture("coin" + std::to_string(i) + ".png",
                     badge(fonts, std::to_string(prices[i - 1]), rgb(200, 140, 30), true));
    pack.picture("activate.png", badge(fonts, "OWNED", rgb(60, 170, 80), false));

    // The coin and its "x" only: the count stands beside it, from x 50 of the picture in the HUD
    // and from 35 past its right edge in the stage lobby.
    Canvas coinPlate(48, 30);
    drawPlate(coinPlate, 1, 2, 46, 26, 13, rgb(60, 60, 90, 0.85f), rgb(20, 20, 40, 0.85f),
              rgb(240, 190, 60), 1.5f);
    coinFace(coinPlate, {15, 15}, 10, 10);
    fonts.drawCentred(coinPlate, "x", 34, 16, captionStyle(12));
    pack.picture("coinmenu.png", coinPlate);

    Canvas heart(50, 50);
    heart.glow(heartShape({25, 22}, 17), rgb(255, 80, 100, 0.4f), 4);
    heart.fill(heartShape({25, 22}, 17),
               linear({0, 5}, rgb(255, 110, 130), {0, 45}, rgb(190, 20, 50)));
    heart.fill(ellipse({15, 12}, 5, 3), Rgba{1, 1, 1, 0.45f});
    pack.picture("heart.png", heart);

    // The last argument seeds the ray angles, so effects of the same size still get different
    // rays, and changing it changes the picture.
    pack.picture("effect1.png",
                 burstSheet(50, 50, 6, rgb(255, 255, 220), rgb(255, 170, 40), 1, "effect1"));
    pack.picture("effect2.png",
                 burstSheet(50, 50, 6, rgb(255, 230, 150), rgb(230, 40, 20), 1, "effect2"));
    pack.picture("effect3.png",
                 burstSheet(55, 50, 4, rgb(255, 240, 200), rgb(160, 60, 40), 0.45f, "effect3"));
    pack.picture("effect4.png", superAura());
    pack.picture("effect5.png",
                 burstSheet(32, 32, 3, rgb(255, 250, 200), rgb(255, 90, 30), 1, "effect5"));
    pack.picture("empty.png", Canvas(32, 32));
}

}  // namespace assetgen
