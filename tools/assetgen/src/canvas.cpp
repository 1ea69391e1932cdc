/*
 * Rasterises shapes given as signed distances into a float RGBA picture and encodes it as PNG. A
 * shape pairs a distance function with a bounding box, and combining shapes wraps their functions
 * in new ones. Drawing turns the box into a pixel range, maps each pixel centre back into shape
 * space, and converts the distance there into coverage for blending. The current transform is
 * shared by filling, glowing and clipping and must be set before them; blending and blitting work
 * directly in pixels. A box that is too small cuts its shape off.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

float length(Vec v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}

// Colour channels are given as 0..255, but alpha is already 0..1.
Rgba rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Alpha is interpolated too, and t is not clamped here, so the gradients clamp it before calling.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba shade(Rgba c, float f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    // Above 1 the excess is a share of the way to white: factor 1.35 takes a channel of 0.2 to 0.2
    // + 0.8 * 0.35 = 0.48. From 2 upwards the result is pure white.
    const float t = std::min(f - 1, 1.0f);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgba withAlpha(Rgba c, float a) {
    return {c.r, c.g, c.b, a};
}

Vec Xform::apply(Vec p) const {
    // With y pointing down, a positive angle turns clockwise on screen.
    const float c = std::cos(angle), s = std::sin(angle);
    return {(p.x * c - p.y * s) * scale + dx, (p.x * s + p.y * c) * scale + dy};
}

Vec Xform::invert(Vec p) const {
    const float c = std::cos(angle), s = std::sin(angle);
    // Undoes apply in reverse order: offset, scale, then the opposite rotation. The scale must not
    // be zero.
    const float x = (p.x - dx) / scale, y = (p.y - dy) / scale;
    return {x * c + y * s, -x * s + y * c};
}

Xform Xform::then(const Xform& outer) const {
    Xform r;
    r.scale = scale * outer.scale;
    r.angle = angle + outer.angle;
    // Scales multiply and angles add, but this offset must itself pass through outer. Moving by 5
    // and then scaling by 2 gives an offset of 10, while scaling first and then moving gives 5.
    const Vec o = outer.apply({dx, dy});
    r.dx = o.x;
    r.dy = o.y;
    return r;
}

Xform translate(float x, float y) {
    return {1, 0, x, y};
}
Xform scaled(float s) {
    return {s, 0, 0, 0};
}

Xform rotatedAround(float degrees, Vec c) {
    // Rotating about c: p -> R(p - c) + c, expressed as R p + (c - R c).
    Xform r{1, degrees * 3.14159265f / 180.0f, 0, 0};
    // The offset is still zero at this point, so apply yields the pure rotation R c.
    const Vec rc = r.apply(c);
    r.dx = c.x - rc.x;
    r.dy = c.y - rc.y;
    return r;
}

// ---- Shapes ----

Shape circle(Vec c, float r) {
    return {[=](Vec p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(Vec c, float rx, float ry) {
    return {[=](Vec p) {
                const Vec q = p - c;
                // k0 is 1 on the outline, and k0 * (k0 - 1) / k1 estimates the distance, which is
                // exact only in places. For radii 4 and 2 the point (8, 0) gives k0 = 2, k1 = 0.5
                // and a distance of 4.
                const float k0 = length({q.x / rx, q.y / ry});
                const float k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
                // At the centre both lengths are zero and the division would fail, so the distance
                // to the nearest side is returned.
                if (k1 == 0) return -std::min(rx, ry);
                return k0 * (k0 - 1) / k1;
            },
            {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape roundRect(float x, float y, float w, float h, float radius) {
    const Vec c{x + w / 2, y + h / 2};
    // Half size of the inner rectangle that is left once the corner radius is taken off. The
    // radius should be at most half the shorter side, or this turns negative.
    const Vec half{w / 2 - radius, h / 2 - radius};
    return {[=](Vec p) {
                // Symmetry folds the plane into one quadrant. In a 10 x 6 rectangle with radius 1
                // the middle of the right edge gives q = (1, -2) and a distance of 1 + 0 - 1 = 0.
                const Vec q{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y};
                const Vec outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
                return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            },
            {x, y, x + w, y + h}};
}

Shape rect(float x, float y, float w, float h) {
    return roundRect(x, y, w, h, 0);
}

Shape capsule(Vec a, Vec b, float r) {
    return {[=](Vec p) {
                const Vec pa = p - a, ba = b - a;
                const float len2 = dot(ba, ba);
                // Position of the nearest point on the segment, clamped to its ends, which makes
                // them round. If both ends coincide, t is 0 and the shape is a circle.
                const float t = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
                return length(pa - ba * t) - r;
            },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
             std::max(a.y, b.y) + r}};
}

Shape polygon(std::vector<Vec> v) {
    // The list needs at least one point. The box is completed before the points are moved into the
    // function below.
    Box b{v[0].x, v[0].y, v[0].x, v[0].y};
    for (const Vec& p : v) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return {[v = std::move(v)](Vec p) {
                // Distance to the nearest edge, negative inside (even-odd rule).
                float d = dot(p - v[0], p - v[0]);
                bool inside = false;
                // j trails i and starts at the last vertex, so the closing edge is included
                // without repeating the first point.
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    const Vec e = v[j] - v[i], w = p - v[i];
                    const float t = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
                    const Vec diff = w - e * t;
                    d = std::min(d, dot(diff, diff));
                    // Counts edges crossed by a ray going right from p; an odd count means inside,
                    // whichever way the outline winds. The first test fails for horizontal edges,
                    // which keeps the division from having a zero divisor.
                    if ((v[i].y > p.y) != (v[j].y > p.y) &&
                        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                        inside = !inside;
                }
                return inside ? -std::sqrt(d) : std::sqrt(d);
            },
            b};
}

Shape ring(Vec c, float r, float hw) {
    return {[=](Vec p) { return std::fabs(length(p - c) - r) - hw; },
            {c.x - r - hw, c.y - r - hw, c.x + r + hw, c.y + r + hw}};
}

Shape unite(Shape a, Shape b) {
    const Box box{std::min(a.bounds.x0, b.bounds.x0), std::min(a.bounds.y0, b.bounds.y0),
                  std::max(a.bounds.x1, b.bounds.x1), std::max(a.bounds.y1, b.bounds.y1)};
    return {[a = a.sdf, b = b.sdf](Vec p) { return std::min(a(p), b(p)); }, box};
}

Shape subtract(Shape a, Shape b) {
    // Negating b turns its inside out. Cutting never enlarges a, so its bounds still hold.
    return {[a = a.sdf, b = b.sdf](Vec p) { return std::max(a(p), -b(p)); }, a.bounds};
}

Shape intersect(Shape a, Shape b) {
    const Box box{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
                  std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    // A point is inside only if both distances are negative, so the larger one decides, and the
    // overlap of the two boxes is enough as bounds.
    return {[a = a.sdf, b = b.sdf](Vec p) { return std::max(a(p), b(p)); }, box};
}

Shape grow(Shape s, float by) {
    // The bounds must grow with the shape, or fill would stop before reaching the added border.
    const Box b{s.bounds.x0 - by, s.bounds.y0 - by, s.bounds.x1 + by, s.bounds.y1 + by};
    return {[f = s.sdf, by](Vec p) { return f(p) - by; }, b};
}

// ---- Paints ----

Paint solid(Rgba c) {
    return [c](Vec) { return c; };
}

Paint linear(Vec p0, Rgba c0, Vec p1, Rgba c1) {
    const Vec d = p1 - p0;
    // The floor avoids dividing by zero when both points coincide; the projection is then 0 and
    // the paint is c0 everywhere.
    const float len2 = std::max(dot(d, d), 1e-6f);
    return [=](Vec p) { return mix(c0, c1, std::clamp(dot(p - p0, d) / len2, 0.0f, 1.0f)); };
}

Paint radial(Vec centre, float radius, Rgba inner, Rgba outer) {
    return [=](Vec p) {
        return mix(inner, outer, std::clamp(length(p - centre) / radius, 0.0f, 1.0f));
    };
}

// ---- Canvas ----

Canvas::Canvas(int w, int h) : width_(w), height_(h), pixels_(size_t(w) * h, Rgba{0, 0, 0, 0}) {}

// Composites in straight alpha. Pixels off the canvas are ignored, which lets blit place a picture
// partly outside.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    // Leaving here also guarantees that oa, the divisor below, is above zero.
    if (sa <= 0) return;
    Rgba& d = pixels_[size_t(y) * width_ + x];
    const float da = d.a * (1 - sa);
    const float oa = sa + da;
    // Colours are weighted by their share of the final alpha. Half-covering white over opaque
    // black gives 0.5 grey, while over a transparent pixel it stays pure white with alpha 0.5.
    d.r = (c.r * sa + d.r * da) / oa;
    d.g = (c.g * sa + d.g * da) / oa;
    d.b = (c.b * sa + d.b * da) / oa;
    d.a = oa;
}

namespace {

// Both ends are inclusive; x1 < x0 or y1 < y0 means there is nothing to draw.
struct PixelBox {
    int x0, y0, x1, y1;
};

PixelBox pixelBounds(const Box& b, const Xform& xf, float margin, int w, int h) {
    // All four corners are needed, because after a rotation any of them can be the outermost.
    const Vec corners[4] = {xf.apply({b.x0, b.y0}), xf.apply({b.x1, b.y0}), xf.apply({b.x0, b.y1}),
                            xf.apply({b.x1, b.y1})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    // Clamping keeps the loops on the canvas. A shape wholly to the left gets x0 = 0 and a
    // negative x1, so its loop does not run.
    return {std::max(0, int(std::floor(x0 - margin))), std::max(0, int(std::floor(y0 - margin))),
            std::min(w - 1, int(std::ceil(x1 + margin))),
            std::min(h - 1, int(std::ceil(y1 + margin)))};
}

}  // namespace

void Canvas::fill(const Shape& s, const Paint& paint) {
    const PixelBox pb = pixelBounds(s.bounds, xform_, 1.5f, width_, height_);
    for (int y = pb.y0; y <= pb.y1; ++y)
        for (int x = pb.x0; x <= pb.x1; ++x) {
            // Samples the pixel centre. The paint receives the same shape-space point, so
            // gradients move, turn and scale with the shape.
            const Vec q = xform_.invert({x + 0.5f, y + 0.5f});
            const float d = s.sdf(q) * xform_.scale;
            // The distance, now in pixels, becomes an edge ramp one pixel wide: -0.5 gives 1, 0
            // gives 0.5 and 0.5 gives 0. The 1.5 margin above makes room for it.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) blend(x, y, paint(q), coverage);
        }
}

void Canvas::glow(const Shape& s, Rgba c, float softness) {
    const PixelBox pb = pixelBounds(s.bounds, xform_, softness + 1.5f, width_, height_);
    for (int y = pb.y0; y <= pb.y1; ++y)
        for (int x = pb.x0; x <= pb.x1; ++x) {
            const float d = s.sdf(xform_.invert({x + 0.5f, y + 0.5f})) * xform_.scale;
            // Full strength inside, so a glow painted after a fill tints the fill too. Squaring
            // softens the tail: halfway through the softness k is 0.25.
            float k = d <= 0 ? 1.0f : std::max(0.0f, 1.0f - d / softness);
            k *= k;
            if (k > 0) blend(x, y, c, k);
        }
}

void Canvas::clear(Rgba c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

void Canvas::clipTo(const Shape& s) {
    // Visits the whole canvas instead of the shape's bounds, since the pixels to be erased lie
    // outside them. Only alpha changes, and clipping twice to the same shape thins its soft edge
    // further.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float d = s.sdf(xform_.invert({x + 0.5f, y + 0.5f})) * xform_.scale;
            pixels_[size_t(y) * width_ + x].a *= std::clamp(0.5f - d, 0.0f, 1.0f);
        }
}

void Canvas::blit(const Canvas& src, int ox, int oy) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) blend(ox + x, oy + y, src.pixel(x, y), 1.0f);
}

void Canvas::mapPixels(const std::function<Rgba(Rgba, int, int)>& f) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Rgba& p = pixels_[size_t(y) * width_ + x];
            // Replaces the pixel without blending, so f decides the alpha as well.
            p = f(p, x, y);
        }
}

// ---- PNG ----

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    // The pointer is the output vector that encodePng registers with png_set_write_fn.
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

unsigned char toByte(float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<unsigned char> encodePng(const Canvas& c) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) throw std::runtime_error("libpng: out of memory");
    // Allocated before setjmp, so an error jump never skips its construction.
    std::vector<unsigned char> row(size_t(c.width()) * 4);
    // libpng reports errors by jumping back here with a nonzero result; the structures are then
    // freed and the error continues as an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: encoding failed");
    }
    // The destination and the header fields must be set before png_write_info, which writes the
    // first bytes.
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, c.width(), c.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            Rgba p = c.pixel(x, y);
            const unsigned char a = toByte(p.a);
            // Tests the rounded alpha, so a pixel with alpha 0.001 is cleared as well, and
            // pictures differing only in invisible colour encode alike.
            if (a == 0) p = {0, 0, 0, 0};  // fully transparent pixels carry no colour
            row[size_t(x) * 4 + 0] = toByte(p.r);
            row[size_t(x) * 4 + 1] = toByte(p.g);
            row[size_t(x) * 4 + 2] = toByte(p.b);
            row[size_t(x) * 4 + 3] = a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace assetgen
