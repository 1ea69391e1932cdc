// Hazards of the play field: meteors and stones, the speed meteors, the street markings, the
// line-boom beam, scanners and boom strips, the trap jaws, the teleport and wander stones and the
// drill.
#include <cmath>
#include <string>

#include "art.h"
#include "families.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

Canvas rockPicture(const std::string& name, Rgba base, float lumps, int craters,
                   float radius = 13.5f) {
    Canvas c(32, 32);
    Random rnd(name);
    drawRock(c, {16, 16}, radius, base, lumps, rnd, craters);
    return c;
}

// The door street's wall block: a dressed stone with a bevel and cracks.
Canvas wallBlock() {
    Canvas c(32, 32);
    const Rgba base = rgb(96, 110, 140);
    c.fill(roundRect(1, 1, 30, 30, 4), shade(base, 0.4f));
    c.fill(roundRect(2, 2, 28, 28, 3),
           linear({2, 2}, shade(base, 1.35f), {30, 30}, shade(base, 0.6f)));
    c.fill(roundRect(6, 6, 20, 20, 2), [&](Vec p) {
        return shade(base, 0.95f + 0.25f * (fractalNoise(p.x / 4, p.y / 4, 7, 3) - 0.5f));
    });
    c.fill(capsule({9, 12}, {14, 17}, 0.6f), shade(base, 0.45f));
    c.fill(capsule({14, 17}, {13, 22}, 0.6f), shade(base, 0.45f));
    c.fill(capsule({20, 8}, {23, 12}, 0.6f), shade(base, 0.45f));
    return c;
}

// A speed meteor: a burning head with a tail streaming behind it. `right` is the direction of
// flight; the head leads at the front of the 85 x 47 frame.
Canvas speedMeteorSheet(const std::string& name, bool right, Rgba hot, Rgba cool, Rgba rock) {
    // Three frames of 85 pixels side by side. The name feeds the generator and the noise reads
    // plain x, so the left and right sheets share a layout but are not mirror images.
    Canvas sheet(255, 47);
    for (int f = 0; f < 3; ++f) {
        Canvas c(85, 47);
        Random rnd(name + std::to_string(f));
        const float dir = right ? 1.0f : -1.0f;
        // The head sits at x = 60 flying right and at x = 25 flying left, 25 pixels from the
        // leading edge either way.
        const Vec head{42.5f + dir * 17.5f, 23.5f};
        const uint32_t seed = 11u + uint32_t(f) * 7u;
        c.fill(rect(0, 0, 85, 47), [&](Vec p) {
            const float along = (head.x - p.x) * dir;  // distance behind the head
            // Cutting off 12 pixels ahead of the head also keeps the divisor below positive:
            // spread is still 2.64 at -12 but would reach zero near -21.4, inside the 25 pixels in
            // front of the head.
            if (along < -12) return Rgba{0, 0, 0, 0};
            const float spread = 6 + along * 0.28f;
            const float across = std::fabs(p.y - head.y) / spread;
            const float flicker = fractalNoise(p.x / 6 + float(f) * 3.1f, p.y / 5, seed, 3);
            // Brightness falls off sideways to zero at spread, which widens from 6 pixels at the
            // head to 20 at 50 pixels behind it, and lengthwise along the tail by along / 70.
            float k = std::max(0.0f, 1 - across) * std::max(0.0f, 1 - along / 70) *
                      (0.9f + 0.8f * flicker);
            k = std::clamp(k * 1.3f, 0.0f, 1.0f);
            // k serves as both heat and opacity: 0.5 gives a colour 70% of the way to hot at half
            // alpha, and full hot is reached from about 0.71.
            return withAlpha(mix(cool, hot, std::min(1.0f, k * 1.4f)), k);
        });
        c.glow(circle(head, 9), withAlpha(hot, 0.6f), 6);
        drawRock(c, head, 9.5f, rock, 0.14f, rnd, 2);
        sheet.blit(c, f * 85, 0);
    }
    return sheet;
}

Canvas streak(Rgba colour, float alpha) {
    Canvas c(480, 32);
    c.fill(rect(0, 0, 480, 32), [&](Vec p) {
        // v is 1 on the middle line and 0 at the edges; squaring it narrows the band, so y = 8 has
        // a quarter of the alpha instead of half.
        const float v = 1 - std::fabs(p.y - 16) / 16;
        return withAlpha(colour, alpha * v * v);
    });
    // Fifteen dashes, 16 long at a pitch of 32, run from 8 to 472. The 8 pixels left at both ends
    // add up to a normal 16 pixel gap when strips are laid end to end.
    for (int x = 8; x < 480; x += 32)
        c.fill(capsule({float(x), 16}, {float(x) + 16, 16}, 1.2f), withAlpha(colour, 0.7f));
    return c;
}

Canvas reverseLine() {
    Canvas c(480, 32);
    const Rgba violet = rgb(200, 90, 255);
    c.fill(rect(0, 0, 480, 32), [&](Vec p) {
        const float v = 1 - std::fabs(p.y - 16) / 16;
        return withAlpha(violet, 0.35f * v);
    });
    c.fill(rect(0, 2, 480, 1.5f), withAlpha(violet, 0.8f));
    c.fill(rect(0, 28.5f, 480, 1.5f), withAlpha(violet, 0.8f));
    for (int x = 16; x < 480; x += 32) {
        const float cx = float(x);
        c.fill(polygon({{cx - 5, 12}, {cx - 1, 6}, {cx + 3, 12}}), rgb(240, 200, 255, 0.9f));
        c.fill(polygon({{cx - 3, 20}, {cx + 1, 26}, {cx + 5, 20}}), rgb(240, 200, 255, 0.9f));
    }
    return c;
}

// The crash-brick barrier: a row of ice blocks across the screen.
Canvas iceBarrier() {
    Canvas c(480, 32);
    // One generator serves the whole row, so the hue varies from block to block within 187 to 203;
    // another draw inside the loop would shift the hues of the later blocks.
    Random rnd("snowline");
    for (int i = 0; i < 15; ++i) {
        const float x = 32.0f * i;
        const Rgba ice = hsv(195 + rnd.range(-8, 8), 0.35f, 0.95f);
        // The block fills x + 1 to x + 31 of its 32 pixel slot, leaving a 2 pixel gap to its
        // neighbour; 15 slots make up the 480.
        c.fill(roundRect(x + 1, 2, 30, 28, 5),
               linear({x, 2}, shade(ice, 1.3f), {x + 30, 30}, shade(ice, 0.65f)));
        c.fill(polygon({{x + 5, 6}, {x + 12, 5}, {x + 7, 14}}), Rgba{1, 1, 1, 0.7f});
        c.fill(capsule({x + 18, 10}, {x + 24, 22}, 0.5f), Rgba{1, 1, 1, 0.5f});
        c.fill(capsule({x + 24, 22}, {x + 20, 27}, 0.5f), Rgba{1, 1, 1, 0.4f});
    }
    return c;
}

Canvas beam() {
    Canvas c(480, 12);
    c.fill(rect(0, 0, 480, 12), [](Vec p) {
        const float v = 1 - std::fabs(p.y - 6) / 6;
        return rgb(255, 60, 40, 0.55f * v * v);
    });
    for (int x = 0; x < 480; x += 12) c.fill(rect(float(x), 5, 7, 2), rgb(255, 210, 190, 0.95f));
    return c;
}

Canvas scanner() {
    Canvas c(12, 40);
    c.glow(capsule({6, 5}, {6, 35}, 1.5f), rgb(120, 230, 255, 0.7f), 4);
    c.fill(capsule({6, 5}, {6, 35}, 1.6f), rgb(230, 250, 255));
    c.fill(polygon({{1, 2}, {11, 2}, {6, 7}}), rgb(180, 240, 255));
    c.fill(polygon({{1, 38}, {11, 38}, {6, 33}}), rgb(180, 240, 255));
    return c;
}

Canvas fireStrip() {
    Canvas sheet(480, 220);
    for (int f = 0; f < 4; ++f) {
        Canvas c(480, 55);
        c.fill(rect(0, 0, 480, 55), [f](Vec p) {
            // Sampling further down the noise in later frames moves the flames up: 0.9 noise units
            // at 9 pixels per unit are 8.1 pixels a frame.
            const float rise = float(f) * 0.9f;
            const float n = fractalNoise(p.x / 14, p.y / 9 + rise, 31, 4);
            const float height = 1 - std::fabs(p.y - 30) / 26;  // flames hug the row's centre
            // Noise under about 0.27 leaves a transparent gap; on the centre row noise of 0.5
            // gives 0.66. The max is needed above y = 4, where a negative height times a negative
            // noise term would light stray pixels.
            const float k =
                std::clamp((n * 1.3f - 0.35f) * std::max(0.0f, height) * 2.2f, 0.0f, 1.0f);
            Rgba col = mix(rgb(200, 30, 10), rgb(255, 170, 30), std::min(1.0f, k * 1.2f));
            col = mix(col, rgb(255, 250, 200), std::max(0.0f, k - 0.75f) * 4);
            return withAlpha(col, k);
        });
        sheet.blit(c, 0, f * 55);
    }
    return sheet;
}

Canvas electricStrip() {
    Canvas sheet(480, 160);
    for (int f = 0; f < 4; ++f) {
        Canvas c(480, 40);
        c.fill(rect(0, 0, 480, 40), [](Vec p) {
            const float v = 1 - std::fabs(p.y - 20) / 20;
            return rgb(80, 140, 255, 0.3f * v * v);
        });
        // Created outside the bolt loop, the generator moves on between bolts, so the three
        // differ; the frame number in the name makes the frames differ.
        Random rnd("street4_1-" + std::to_string(f));
        for (int bolt = 0; bolt < 3; ++bolt) {
            Vec prev{0, rnd.range(10, 30)};
            for (float x = 10; x <= 480; x += 10) {
                // A point moves at most 7 up or down from the last one, and the clamp keeps the
                // core inside the 40 pixel row. Steps of 10 up to and including 480 carry the bolt
                // across the full width.
                const Vec next{x, std::clamp(prev.y + rnd.range(-7, 7), 4.0f, 36.0f)};
                const Shape seg = capsule(prev, next, bolt == 0 ? 1.4f : 0.8f);
                c.glow(seg, rgb(120, 180, 255, 0.5f), 4);
                c.fill(seg, rgb(235, 245, 255));
                prev = next;
            }
        }
        sheet.blit(c, 0, f * 40);
    }
    return sheet;
}

// A jaw of the trap: a toothed steel blade whose leading edge faces the middle of the screen.
Canvas trapJaw(bool left) {
    Canvas c(240, 28);
    const Rgba steel = rgb(150, 160, 175);
    const float lead = left ? 226.0f : 14.0f;  // x where the teeth start
    // The blade takes 226 of the 240 pixels and the teeth the last 14, so body and lead must move
    // together: 0 to 226 for the left jaw, 14 to 240 for the right.
    c.fill(rect(left ? 0 : 14, 3, 226, 22),
           linear({0, 3}, shade(steel, 1.3f), {0, 25}, shade(steel, 0.55f)));
    for (float x = 10; x < 226; x += 24) {
        // Mirrors the stripe's left edge by also taking off its width: x = 10 becomes 216, so the
        // stripe covers 216 to 230.
        const float bx = left ? x : 240 - x - 14;
        c.fill(rect(bx, 3, 14, 22), rgb(230, 180, 30, 0.85f));
        c.fill(polygon({{bx, 25}, {bx + 7, 3}, {bx + 14, 3}, {bx + 7, 25}}),
               rgb(40, 40, 40, 0.85f));
    }
    for (int t = 0; t < 4; ++t) {
        const float y = 2.0f + 6.0f * t;
        if (left)
            c.fill(polygon({{lead, y}, {240, y + 3}, {lead, y + 6}}), shade(steel, 1.2f));
        else
            c.fill(polygon({{lead, y}, {0, y + 3}, {lead, y + 6}}), shade(steel, 1.2f));
    }
    return c;
}

Canvas trapHousing(bool left) {
    Canvas c(40, 44);
    drawPlate(c, 1, 1, 38, 42, 6, rgb(110, 115, 130), rgb(50, 52, 62), rgb(25, 25, 30), 2);
    // The slot lies 3 pixels from the right edge of the left housing, x = 33 to 37, and mirrored
    // at 3 to 7 on the right one.
    const float slot = left ? 33 : 3;
    c.fill(rect(slot, 8, 4, 28), rgb(15, 15, 20));
    c.fill(circle({20, 12}, 3), rgb(255, 70, 50));
    c.glow(circle({20, 12}, 2), rgb(255, 80, 60, 0.6f), 4);
    c.fill(circle({20, 32}, 2.5f), rgb(60, 60, 70));
    return c;
}

// Teleport street: beacon base, beacon core, beacon glow (white, tinted red while charging) and the
// block, in cells of 32 x 32 (the core uses the rectangle 33..63).
Canvas teleportSheet() {
    // All four cells are painted straight onto one canvas with nothing to clip them, so a shape
    // must stay within its own cell: the halo of radius 15 at x = 80 covers 65 to 95, the block 97
    // to 127.
    Canvas c(128, 32);
    c.fill(ellipse({16, 26}, 14, 5), rgb(80, 40, 120, 0.6f));
    c.fill(ring({16, 26}, 12, 1.2f), rgb(220, 120, 255));
    c.fill(ring({16, 26}, 6, 1), rgb(220, 120, 255, 0.8f));
    c.glow(circle({48, 16}, 6), Rgba{1, 1, 1, 0.7f}, 7);
    c.fill(circle({48, 16}, 6), Rgba{1, 1, 1, 1});
    c.fill(circle({80, 16}, 15), radial({80, 16}, 15, Rgba{1, 1, 1, 0.85f}, Rgba{1, 1, 1, 0}));
    c.fill(ring({80, 16}, 12, 1.2f), Rgba{1, 1, 1, 0.9f});
    const Rgba block = rgb(190, 60, 200);
    drawPlate(c, 97, 1, 30, 30, 5, shade(block, 1.4f), shade(block, 0.6f), shade(block, 0.3f),
              1.5f);
    c.fill(starShape({112, 16}, 8, 3, 4, 45), rgb(255, 230, 255));
    return c;
}

Canvas wanderSheet() {
    Canvas sheet(66, 33);
    for (int f = 0; f < 2; ++f) {
        Canvas c(33, 33);
        // Built anew with the same name in both frames, the generator yields the same rock twice,
        // so just the eyes change when the sheet plays. Moving it out of the loop would make the
        // stone jump.
        Random rnd("wanderstone");
        drawRock(c, {16.5f, 17}, 13, rgb(150, 180, 70), 0.12f, rnd, 2);
        const float open = f == 0 ? 3.0f : 1.2f;
        for (float ex : {11.0f, 22.0f}) {
            c.fill(ellipse({ex, 15}, 3.2f, open), rgb(255, 240, 120));
            c.glow(ellipse({ex, 15}, 2.5f, open * 0.7f), rgb(255, 200, 60, 0.6f), 3);
        }
        sheet.blit(c, f * 33, 0);
    }
    return sheet;
}

// A drill bit pointing up; the four frames turn its spiral a quarter of a groove each.
Canvas drillSheet() {
    Canvas sheet(128, 105);
    for (int f = 0; f < 4; ++f) {
        Canvas c(32, 105);
        const Shape bit = polygon({{16, 1}, {29, 40}, {29, 105}, {3, 105}, {3, 40}});
        c.fill(bit, [f](Vec p) {
            // A phase step of a quarter turn means a fifth frame would match the first, so the
            // loop closes; at 0.45 per pixel it moves the groove about 3.5 pixels.
            const float groove = std::sin((p.y * 0.45f + p.x * 0.5f + float(f) * kPi / 2));
            const float side = std::fabs(p.x - 16) / 13;
            const float lit = 1.25f - side * 0.7f + groove * 0.18f;
            return shade(rgb(170, 175, 190), std::clamp(lit, 0.3f, 1.6f));
        });
        // Start offsets of 18, 22.5, 27 and 31.5 are quarters of the 18 pixel pitch, so the lines
        // too return to their places after four frames.
        for (float y = 18 + f * 4.5f; y < 105; y += 18)
            c.fill(capsule({4, y + 7}, {28, y}, 1.3f), rgb(70, 72, 85, 0.9f));
        c.fill(polygon({{16, 1}, {19, 10}, {13, 10}}), rgb(255, 255, 255, 0.8f));
        sheet.blit(c, f * 32, 0);
    }
    return sheet;
}

Canvas drillCase() {
    Canvas c(480, 80);
    drawPlate(c, 0, 2, 480, 78, 4, rgb(90, 95, 110), rgb(35, 36, 45), rgb(20, 20, 25), 2);
    // Starting at -20 lets a cut stripe fill the left corner; the first whole stripe begins at x =
    // 8.
    for (float x = -20; x < 480; x += 28)
        c.fill(polygon({{x, 4}, {x + 14, 4}, {x + 26, 16}, {x + 12, 16}}), rgb(240, 190, 30));
    c.fill(rect(0, 16, 480, 2), rgb(20, 20, 25));
    for (float x = 20; x < 480; x += 40) {
        c.fill(circle({x, 40}, 4), rgb(60, 62, 72));
        c.fill(circle({x, 40}, 2), rgb(140, 145, 160));
    }
    for (float x = 40; x < 480; x += 80)
        c.fill(roundRect(x - 14, 56, 28, 8, 3), rgb(255, 90, 40, 0.9f));
    return c;
}

}  // namespace

void drawHazards(Pack& pack) {
    pack.picture("meteor1.png", rockPicture("meteor1", rgb(150, 110, 80), 0.12f, 3));
    const Rgba stones[8] = {rgb(140, 140, 150), rgb(160, 120, 90),  rgb(180, 90, 70),
                            rgb(150, 190, 220), rgb(110, 160, 110), rgb(150, 110, 190),
                            rgb(90, 90, 100),   rgb(200, 180, 120)};
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "stone" + std::to_string(i);
        // Lumpiness, craters and radius cycle with the index: stone5 gets 0.12, 3 craters and
        // radius 14, stone6 gets 0.14, 1 crater and radius 12.
        pack.picture(name + ".png", rockPicture(name, stones[i - 1], 0.1f + 0.02f * float(i % 4),
                                                1 + i % 3, 12.0f + float(i % 3)));
    }
    pack.picture("meteor3.png", wallBlock());
    const Rgba fireHot = rgb(255, 220, 90), fireCool = rgb(230, 60, 20);
    const Rgba iceHot = rgb(200, 250, 255), iceCool = rgb(60, 110, 255);
    pack.picture("meteor2_2.png",
                 speedMeteorSheet("meteor2_2", true, fireHot, fireCool, rgb(150, 100, 70)));
    pack.picture("meteor2_1.png",
                 speedMeteorSheet("meteor2_1", false, fireHot, fireCool, rgb(150, 100, 70)));
    pack.picture("meteor4_2.png",
                 speedMeteorSheet("meteor4_2", true, iceHot, iceCool, rgb(120, 140, 190)));
    pack.picture("meteor4_1.png",
                 speedMeteorSheet("meteor4_1", false, iceHot, iceCool, rgb(120, 140, 190)));
    pack.picture("meteor2_line.png", streak(rgb(255, 140, 40), 0.3f));
    pack.picture("reverseline.png", reverseLine());
    pack.picture("snowline.png", iceBarrier());
    pack.picture("beam.png", beam());
    pack.picture("scanner.png", scanner());
    pack.picture("street4_2.png", fireStrip());
    pack.picture("street4_1.png", electricStrip());
    pack.picture("trap_left.png", trapJaw(true));
    pack.picture("trap_right.png", trapJaw(false));
    pack.picture("trap2_left.png", trapHousing(true));
    pack.picture("trap2_right.png", trapHousing(false));
    pack.picture("movingstone.png", teleportSheet());
    pack.picture("wanderstone2.png", wanderSheet());
    pack.picture("drill.png", drillSheet());
    pack.picture("drillcase.png", drillCase());
}

}  // namespace assetgen
