// A floating-point RGBA picture with antialiased shape filling.
//
// Shapes are signed distance functions (negative inside) evaluated in shape space; the canvas
// maps shape space to pixels through its current transform, so one drawing routine can paint a
// ship at 32 pixels for the sprite and at three times that size for its garage card.
// Pixel space has its origin at the top left corner and y pointing down.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Vec {
    float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, float s) {
    return {a.x * s, a.y * s};
}
float length(Vec v);
float dot(Vec a, Vec b);

// Straight (not premultiplied) colour, every channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba rgb(int r, int g, int b, float a = 1.0f);
Rgba mix(Rgba a, Rgba b, float t);
Rgba shade(Rgba c, float factor);  // darker below 1, lighter above 1
Rgba withAlpha(Rgba c, float a);

// Similarity transform: pixel = rotate(shape * scale) + offset.
struct Xform {
    float scale = 1, angle = 0, dx = 0, dy = 0;
    Vec apply(Vec p) const;
    Vec invert(Vec p) const;
    Xform then(const Xform& outer) const;  // this transform followed by outer
};
Xform translate(float x, float y);
Xform scaled(float s);
Xform rotatedAround(float degrees, Vec centre);

struct Box {
    float x0, y0, x1, y1;
};

using Sdf = std::function<float(Vec)>;
using Paint = std::function<Rgba(Vec)>;

struct Shape {
    Sdf sdf;
    Box bounds;  // in shape space, encloses every point with sdf <= 0
};

// Primitives, in shape space.
Shape circle(Vec c, float r);
Shape ellipse(Vec c, float rx, float ry);
Shape roundRect(float x, float y, float w, float h, float radius);
Shape rect(float x, float y, float w, float h);
Shape capsule(Vec a, Vec b, float r);  // a thick line with round ends
Shape polygon(std::vector<Vec> points);
Shape ring(Vec c, float r, float halfWidth);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape grow(Shape s, float by);  // negative shrinks

// Paints, in shape space.
Paint solid(Rgba c);
Paint linear(Vec p0, Rgba c0, Vec p1, Rgba c1);
Paint radial(Vec centre, float radius, Rgba inner, Rgba outer);

class Canvas {
  public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba pixel(int x, int y) const { return pixels_[y * width_ + x]; }
    void setPixel(int x, int y, Rgba c) { pixels_[y * width_ + x] = c; }

    void setTransform(const Xform& x) { xform_ = x; }
    const Xform& transform() const { return xform_; }

    // Source-over compositing of one colour with a coverage factor.
    void blend(int x, int y, Rgba c, float coverage);
    void fill(const Shape& s, const Paint& p);
    void fill(const Shape& s, Rgba c) { fill(s, solid(c)); }
    // Soft glow: coverage falls off over `softness` pixels outside the shape.
    void glow(const Shape& s, Rgba c, float softness);
    void clear(Rgba c);
    // Multiplies the alpha of every pixel outside the shape by 0 (clips to the shape).
    void clipTo(const Shape& s);
    // Draws another canvas at integer pixel offset (ignores the transform).
    void blit(const Canvas& src, int x, int y);
    // Per-pixel colour transform, e.g. to darken a silhouette.
    void mapPixels(const std::function<Rgba(Rgba, int, int)>& f);

  private:
    int width_, height_;
    std::vector<Rgba> pixels_;
    Xform xform_;
};

// Encodes as 8-bit RGBA PNG with fixed settings (no time stamp), so equal pictures give equal
// bytes.
std::vector<unsigned char> encodePng(const Canvas& c);

}  // namespace assetgen
