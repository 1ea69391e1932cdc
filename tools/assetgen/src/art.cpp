/*
 * Paints rocks, spheres, plates, caption buttons and star fields by stacking fills on a Canvas, so
 * each later layer covers or tints the earlier ones and the order of the calls shapes the look.
 * Nothing is kept between calls. Random values come from the caller's Random, so adding, dropping
 * or reordering a draw changes everything drawn after it from the same generator. Shapes go
 * through the canvas's current transform, but the button and the star field take their extents
 * from the pixel size and so fill the picture only under the identity transform.
 */
#include "art.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr float kPi = 3.14159265f;
}

Rgba hsv(float h, float s, float v, float a) {
    // The inner fmod keeps the sign of a negative hue, so 360 is added before the second one: -30
    // becomes 330, then 5.5, which is sector 5 with f = 0.5.
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const int i = int(h);
    // Within a sector p is the low channel, q falls and t rises. Hue 90 with s = v = 1 gives i =
    // 1, f = 0.5 and the colour {0.5, 1, 0}.
    const float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

// Vertices alternate between the outer and inner radius, so 5 points give 10 vertices 36 degrees
// apart. The -90 turns the first tip up because y points down. At least one point is needed, as
// polygon reads its first vertex.
Shape starShape(Vec c, float outer, float inner, int points, float rot) {
    std::vector<Vec> v;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 ? inner : outer;
        const float a = (rot - 90.0f) * kPi / 180.0f + kPi * float(i) / float(points);
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polygon(v);
}

void drawRock(Canvas& c, Vec centre, float radius, Rgba base, float lumps, Random& rnd,
              int craters) {
    std::vector<Vec> outline;
    const int n = 18;
    float offsets[n];
    for (float& o : offsets) o = rnd.range(-lumps, lumps);
    for (int i = 0; i < n; ++i) {
        // Smooth the lumps with their neighbours so the outline stays rock-like, not spiky.
        const float o = (offsets[(i + n - 1) % n] + 2 * offsets[i] + offsets[(i + 1) % n]) / 4;
        // The 1-2-1 average keeps o within the lumps range: a lone offset of 0.2 becomes 0.1 here
        // and 0.05 at each neighbour. With lumps 0 the outline is a regular 18-sided polygon.
        const float a = 2 * kPi * float(i) / n;
        outline.push_back(
            {centre.x + radius * (1 + o) * std::cos(a), centre.y + radius * (1 + o) * std::sin(a)});
    }
    const Shape body = polygon(outline);
    // Drawn once, outside the paint, so that all pixels sample the same noise field.
    const uint32_t seed = uint32_t(rnd.next());
    const Vec light{centre.x - radius * 0.45f, centre.y - radius * 0.45f};
    // Painted first and slightly larger, so only a thin dark edge shows around the body.
    c.fill(grow(body, 0.8f), shade(base, 0.35f));
    c.fill(body, [=](Vec p) {
        // Distance from the light darkens the rock: the far rim is about 1.64 radii away, so d is
        // 0.86 and the factor 0.49 before grain. Dividing by the radius keeps the look the same at
        // any size.
        const float d = length(p - light) / (radius * 1.9f);
        const float grain = fractalNoise(p.x * 4.0f / radius, p.y * 4.0f / radius, seed, 3);
        return shade(base, std::clamp(1.35f - d + (grain - 0.5f) * 0.35f, 0.3f, 1.6f));
    });
    for (int i = 0; i < craters; ++i) {
        // Centre distance plus crater radius is at most 0.79 of the rock's radius, which keeps
        // craters off the rim while lumps are small.
        const float a = rnd.range(0, 2 * kPi), dist = rnd.range(0, radius * 0.55f);
        const Vec cc{centre.x + dist * std::cos(a), centre.y + dist * std::sin(a)};
        const float r = radius * rnd.range(0.12f, 0.24f);
        // The lighter disc is shifted down and right and then mostly covered, leaving a bright
        // crescent on the side facing the light.
        c.fill(circle({cc.x + r * 0.15f, cc.y + r * 0.15f}, r),
               withAlpha(shade(base, 1.35f), 0.5f));
        c.fill(circle(cc, r), withAlpha(shade(base, 0.55f), 0.85f));
    }
    c.fill(ellipse({light.x + radius * 0.1f, light.y + radius * 0.05f}, radius * 0.22f,
                   radius * 0.14f),
           Rgba{1, 1, 1, 0.18f});
}

void drawSphere(Canvas& c, Vec centre, float radius, Rgba base) {
    const Vec light{centre.x - radius * 0.4f, centre.y - radius * 0.45f};
    // The far rim is about 1.6 radii from the light, so a gradient of 1.7 radii gets almost to its
    // dark end there.
    c.fill(circle(centre, radius),
           radial(light, radius * 1.7f, shade(base, 1.45f), shade(base, 0.4f)));
    c.fill(ellipse({light.x, light.y}, radius * 0.3f, radius * 0.2f), Rgba{1, 1, 1, 0.35f});
}

void drawPlate(Canvas& c, float x, float y, float w, float h, float r, Rgba top, Rgba bottom,
               Rgba rim, float rimWidth) {
    c.fill(roundRect(x, y, w, h, r), rim);
    const float i = rimWidth;
    // The corner radius shrinks with the inset to keep the rim evenly wide: radius 10 and rim 2
    // give 8 here and 7 for the gloss. The max stops it going negative when the rim is wider than
    // the radius.
    c.fill(roundRect(x + i, y + i, w - 2 * i, h - 2 * i, std::max(0.0f, r - i)),
           linear({0, y}, top, {0, y + h}, bottom));
    c.fill(roundRect(x + i + 1, y + i + 1, w - 2 * i - 2, (h - 2 * i) * 0.45f,
                     std::max(0.0f, r - i - 1)),
           linear({0, y}, Rgba{1, 1, 1, 0.35f}, {0, y + h * 0.5f}, Rgba{1, 1, 1, 0.05f}));
}

TextStyle captionStyle(float size, Rgba colour) {
    TextStyle s;
    s.size = size;
    s.weight = Weight::Bold;
    s.colour = colour;
    s.outline = Rgba{0, 0, 0, 0.75f};
    // The outline grows with the text but never drops below 1: size 24 gives 2, size 9 still gives
    // 1.
    s.outlineWidth = std::max(1.0f, size / 12);
    return s;
}

void drawCaptionButton(Canvas& c, const Fonts& fonts, std::string_view caption, Rgba colour,
                       float size) {
    const float w = float(c.width()), h = float(c.height());
    drawPlate(c, 0.5f, 0.5f, w - 1, h - 1, std::min(h / 2 - 1, 10.0f), shade(colour, 1.35f),
              shade(colour, 0.7f), shade(colour, 0.35f), 2);
    // Leaves 7 units free on either side. The fitted size also sets the outline width through
    // captionStyle.
    const float fitted = fonts.fitSize(caption, size, w - 14, Weight::Bold);
    fonts.drawCentred(c, caption, w / 2, h / 2, captionStyle(fitted));
}

void sprinkleStars(Canvas& c, Random& rnd, int count, float maxRadius) {
    for (int i = 0; i < count; ++i) {
        // Braces evaluate left to right, so x is drawn before y; a plain function call would not
        // fix that order.
        const Vec p{rnd.range(0, float(c.width())), rnd.range(0, float(c.height()))};
        const float r = rnd.range(0.3f, maxRadius);
        const float hue = rnd.range(190, 260);
        const Rgba col = mix(Rgba{1, 1, 1, 1}, hsv(hue, 0.5f, 1), rnd.uniform() * 0.5f);
        c.fill(circle(p, r), withAlpha(col, rnd.range(0.45f, 1.0f)));
        // Only the largest stars glow. With maxRadius 2 those are the ones above 1.5. The glow
        // draws no random numbers, so the threshold does not disturb later stars.
        if (r > maxRadius * 0.75f) c.glow(circle(p, r), withAlpha(col, 0.35f), r * 3);
    }
}

}  // namespace assetgen
