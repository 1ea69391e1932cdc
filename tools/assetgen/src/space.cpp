// Space: the ten back pictures, the tile planets and star, the lobby's rank planets, the landing
// rings and marker, and the Blind item's cover.
#include <cmath>
#include <string>

#include "art.h"
#include "families.h"

namespace assetgen {

namespace {

// Single precision is enough here, since the angles only place dashes on rings a few dozen pixels
// wide.
constexpr float kPi = 3.14159265f;

// The back picture stays fixed on screen at (240, 159) while the field shakes by up to 6 units,
// so it is a little larger than the screen.
Canvas backPicture(int number) {
    // Centred at (240, 159), 496 x 336 spans -8 to 488 across and -9 to 327 down. A shake of 6
    // still leaves 2 px spare at the sides and at least 1 px at the top and bottom.
    Canvas c(496, 336);
    // The seed is the picture's own name, so each number gets its own sequence. Values are taken
    // in order (second hue, noise seed, glow position), so inserting or reordering a draw changes
    // the ones after it.
    Random rnd("backImg" + std::to_string(number));
    const float hues[10] = {230, 265, 200, 290, 215, 250, 180, 310, 240, 275};
    // The number must be 1 to 10, because it indexes the table directly. The second hue can pass
    // 360, for example 310 + 90 = 400.
    const float hue = hues[number - 1];
    const float hue2 = hue + rnd.range(40, 90);
    const uint32_t seed = uint32_t(rnd.next());
    const Vec glowAt{rnd.range(80, 416), rnd.range(60, 276)};
    c.fill(rect(0, 0, 496, 336), [&](Vec p) {
        const float n = fractalNoise(p.x / 110, p.y / 110, seed, 5);
        const float n2 = fractalNoise(p.x / 60 + 7, p.y / 60 + 3, seed + 9, 4);
        // Noise up to 0.42 gives clear sky, and the cloud is full from about 0.87. A value of 0.62
        // gives 0.44, which becomes a 24% tint after the 0.55 factor below.
        const float cloud = std::clamp((n - 0.42f) * 2.2f, 0.0f, 1.0f);
        // Multiplying by the cloud keeps wisps inside clouds, so the second hue never appears as
        // streaks on clear sky.
        const float wisps = std::clamp((n2 - 0.5f) * 2.5f, 0.0f, 1.0f) * cloud;
        // A Gaussian falloff: 1 at the glow's centre and about 0.37 at 190 px, scaled by 0.25 when
        // it is mixed in, so it has no visible edge.
        const float centreGlow = std::exp(-std::pow(length(p - glowAt) / 190, 2));
        Rgba sky = mix(hsv(hue, 0.75f, 0.07f), hsv(hue, 0.8f, 0.16f), p.y / 336);
        sky = mix(sky, hsv(hue, 0.65f, 0.38f), cloud * 0.55f);
        sky = mix(sky, hsv(hue2, 0.55f, 0.6f), wisps * 0.45f);
        sky = mix(sky, hsv(hue2, 0.35f, 0.55f), centreGlow * 0.25f);
        return sky;
    });
    sprinkleStars(c, rnd, 260, 1.3f);
    for (int i = 0; i < 5; ++i) {
        // The 20 px margin keeps the bright stars out of the border strip that lies off screen.
        const Vec p{rnd.range(20, 476), rnd.range(20, 316)};
        c.glow(circle(p, 1.2f), Rgba{1, 1, 1, 0.6f}, 6);
        c.fill(starShape(p, 5, 0.8f, 4), Rgba{1, 1, 1, 0.9f});
    }
    return c;
}

// The band phase runs over 18 radians from top to bottom, nearly three light and dark cycles. The
// noise changes more slowly along x than along y, so it bends the bands without breaking them into
// blobs.
void drawBands(Canvas& c, Vec centre, float r, Rgba a, Rgba b, uint32_t seed) {
    c.fill(circle(centre, r), [=](Vec p) {
        const float v = (p.y - centre.y) / r;
        const float band =
            0.5f + 0.5f * std::sin(v * 9 + fractalNoise(p.x / 9, p.y / 4, seed, 3) * 3);
        return mix(a, b, band);
    });
}

// Darkens a disc that is already painted, so it has to follow the surface drawing. The darkening
// starts 0.67 r from the light point at the upper left and reaches about 0.72 alpha at the far
// rim, so some surface colour remains there.
void shadeSphere(Canvas& c, Vec centre, float r) {
    const Vec light{centre.x - r * 0.45f, centre.y - r * 0.45f};
    c.fill(circle(centre, r), [=](Vec p) {
        const float d = length(p - light) / (r * 1.9f);
        return Rgba{0, 0, 0, std::clamp((d - 0.35f) * 1.4f, 0.0f, 0.85f)};
    });
    c.fill(ellipse(light, r * 0.28f, r * 0.16f), Rgba{1, 1, 1, 0.2f});
}

Canvas tilePlanet(int number) {
    Canvas c(72, 72);
    Random rnd("backplanet" + std::to_string(number));
    const Vec o{36, 36};
    // Taken before the switch so that every planet's noise has a seed of its own; the craters of
    // planet 3 use the draws that follow.
    const uint32_t seed = uint32_t(rnd.next());
    switch (number) {
        case 1:  // ocean world with continents
            c.glow(circle(o, 26), rgb(120, 190, 255, 0.5f), 8);
            c.fill(circle(o, 26), [=](Vec p) {
                // Noise above 0.55 is land. The coast starts green and turns tan with height: 0.75
                // is 60% of the way.
                const float n = fractalNoise(p.x / 10, p.y / 10, seed, 4);
                return n > 0.55f ? mix(rgb(70, 150, 70), rgb(190, 170, 110), (n - 0.55f) * 3)
                                 : rgb(40, 90, 200);
            });
            // The offset and the different seed keep the clouds from following the coastlines, and
            // the unequal divisors stretch them sideways.
            c.fill(circle(o, 26), [=](Vec p) {
                const float n = fractalNoise(p.x / 7 + 30, p.y / 5, seed + 5, 3);
                return Rgba{1, 1, 1, std::clamp((n - 0.6f) * 3, 0.0f, 0.8f)};
            });
            shadeSphere(c, o, 26);
            break;
        // The braces are needed because a later label may not jump past the initialisation of the
        // ring shape.
        case 2: {  // ringed gas giant
            const Shape back = subtract(ellipse(o, 34, 9), ellipse(o, 25, 5.5f));
            // The ring is split at the planet's centre line, y 36. The upper half is painted
            // before the globe and the lower half after it, so the ring seems to pass behind and
            // then in front. Painting both halves together would lose that depth.
            c.fill(intersect(back, rect(0, 0, 72, 36)), rgb(230, 200, 150, 0.8f));
            drawBands(c, o, 21, rgb(220, 140, 70), rgb(250, 215, 160), seed);
            shadeSphere(c, o, 21);
            c.fill(intersect(back, rect(0, 36, 72, 36)), rgb(240, 215, 170, 0.9f));
            break;
        }
        case 3:  // red desert world
            c.glow(circle(o, 24), rgb(255, 120, 80, 0.4f), 6);
            c.fill(circle(o, 24), [=](Vec p) {
                const float n = fractalNoise(p.x / 8, p.y / 8, seed, 4);
                return mix(rgb(150, 60, 40), rgb(230, 120, 70), n);
            });
            for (int i = 0; i < 4; ++i) {
                // Centres stay within 14 px of the middle on each axis, so even a corner crater
                // ends about 24 px out, at the rim. Craters come before the shading so that they
                // darken with the surface.
                const Vec cc{rnd.range(22, 50), rnd.range(22, 50)};
                c.fill(circle(cc, rnd.range(2, 4.5f)), rgb(120, 45, 30, 0.7f));
            }
            shadeSphere(c, o, 24);
            break;
        default:  // icy world with soft bands
            c.glow(circle(o, 25), rgb(200, 180, 255, 0.45f), 8);
            drawBands(c, o, 25, rgb(150, 140, 220), rgb(225, 225, 255), seed);
            shadeSphere(c, o, 25);
            break;
    }
    return c;
}

// Lobby planets for the run's rank: 1 gold, 2 silver, 3 bronze, 4 the top ten, 5 any other.
Canvas rankPlanet(const Fonts& fonts, int number) {
    Canvas c(90, 90);
    const Rgba colours[5] = {rgb(240, 190, 40), rgb(200, 205, 215), rgb(205, 120, 60),
                             rgb(70, 140, 240), rgb(130, 130, 150)};
    const char* labels[5] = {"1st", "2nd", "3rd", "TOP10", "RANK"};
    const Vec o{45, 42};
    const Rgba col = colours[number - 1];
    c.glow(circle(o, 30), withAlpha(shade(col, 1.3f), 0.6f), 12);
    drawSphere(c, o, 30, col);
    const Shape ringBack = subtract(ellipse(o, 44, 11), ellipse(o, 34, 6.5f));
    // Only the lower half of the ring is painted, over the sphere, so it reads as passing in
    // front. The label comes last and stays readable on top of it.
    c.fill(intersect(ringBack, rect(0, o.y, 90, 45)), withAlpha(shade(col, 1.4f), 0.9f));
    fonts.drawCentred(c, labels[number - 1], 45, 42, captionStyle(number == 4 ? 14 : 18));
    return c;
}

// The size must grow with the radius: both callers leave 6 px between the ring's centre line and
// the picture's edge (36 - 30 and 52 - 46), which is the reach given to the glow.
Canvas landingRing(int size, float radius, int dashes, float width) {
    Canvas c(size, size);
    const Vec o{size / 2.0f, size / 2.0f};
    const Rgba cyan = rgb(90, 210, 255);
    c.glow(ring(o, radius, width * 0.5f), withAlpha(cyan, 0.45f), 6);
    c.fill(ring(o, radius, width * 0.5f), withAlpha(cyan, 0.55f));
    for (int i = 0; i < dashes; ++i) {
        const float a0 = 2 * kPi * float(i) / float(dashes);
        // A dash covers 55% of its step. With 6 dashes the step is 60 degrees, the dash 33 and the
        // gap 27. Dashes are straight capsules, so few dashes on a large radius would visibly cut
        // the curve.
        const float a1 = a0 + 2 * kPi / float(dashes) * 0.55f;
        const Vec p0{o.x + radius * std::cos(a0), o.y + radius * std::sin(a0)};
        const Vec p1{o.x + radius * std::cos(a1), o.y + radius * std::sin(a1)};
        c.fill(capsule(p0, p1, width * 0.45f), rgb(200, 245, 255, 0.95f));
    }
    return c;
}

}  // namespace

// The loop bounds must match the tables and cases in the functions they call, and the names built
// here are the names in the pack.
void drawSpace(Pack& pack) {
    for (int i = 1; i <= 10; ++i)
        pack.picture("backImg" + std::to_string(i) + ".png", backPicture(i));
    for (int i = 1; i <= 4; ++i)
        pack.picture("backplanet" + std::to_string(i) + ".png", tilePlanet(i));
    for (int i = 1; i <= 5; ++i)
        pack.picture("planet" + std::to_string(i) + ".png", rankPlanet(pack.fonts(), i));

    Canvas star(12, 12);
    star.glow(circle({6, 6}, 1.2f), Rgba{0.8f, 0.9f, 1, 0.7f}, 4);
    star.fill(starShape({6, 6}, 6, 1.1f, 4), Rgba{1, 1, 1, 1});
    pack.picture("star.png", star);

    pack.picture("bluezone1.png", landingRing(72, 30, 6, 4));
    pack.picture("bluezone2.png", landingRing(104, 46, 12, 3));

    Canvas marker(48, 16);
    for (int i = 0; i < 3; ++i) {
        // Chevron centres fall at x 8, 24 and 40. Each is 12 px wide, which leaves 4 px between
        // neighbours.
        const float x = 8 + 16.0f * i;
        marker.fill(polygon({{x - 6, 3}, {x, 9}, {x + 6, 3}, {x + 6, 7}, {x, 13}, {x - 6, 7}}),
                    rgb(255, 215, 40));
    }
    pack.picture("yellow.png", marker);

    // Blind: darkness over the whole screen with a soft window around the shuttle, which stands
    // 16 units below the picture's centre.
    Canvas cover(520, 360);
    cover.fill(rect(0, 0, 520, 360), [](Vec p) {
        const float d = length(p - Vec{260, 196});
        // Fully clear up to 34 px from the shuttle and fully dark from 74 px. The cubic below
        // flattens both ends of the ramp so that no ring shows; halfway, at 54 px, the alpha is
        // 0.485.
        const float k = std::clamp((d - 34) / 40, 0.0f, 1.0f);
        return Rgba{0.02f, 0.01f, 0.05f, 0.97f * k * k * (3 - 2 * k)};
    });
    pack.picture("cover.png", cover);
}

}  // namespace assetgen
