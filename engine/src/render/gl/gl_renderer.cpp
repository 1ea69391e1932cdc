/*
 * Draws a frame of textured and plain quads through OpenGL or OpenGL ES with few draw calls.
 * submit runs the frame: beginFrame resets the records and the GL state, addQuad turns each quad
 * into four vertices and extends or starts a batch, and drawPending uploads the vertices and draws
 * one batch at a time. The design area is scaled into a centred viewport with black bars around
 * it. All GL objects and per-frame records sit in State, which build fills both at creation and
 * after a lost context.
 */
#include "engine/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/log.h"
#include "render/gl/gl_api.h"
#include "render/gl/own_pages.h"
#include "render/gl/quad_program.h"
#include "render/gl/texture_store.h"

namespace eng {
namespace {

// The layout the GPU reads: 20 bytes, with positions in design units and colours as bytes.
// beginFrame describes it by offsets, and addQuad fills it by position, so a change of order must
// reach both.
struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

// Quads collected before they are drawn, at most; 16-bit indices address 65,536 vertices.
constexpr size_t kMaxQuads = 8192;

}  // namespace

// Fits the design area into the drawable at one scale and centres it. A drawable of 1920x1080 and
// a design of 480x320 give min(4, 3.375) = 3.375, so 1620x1080 at x = 150, y = 0. If either size
// is empty, the whole drawable is returned, which avoids a division by zero.
PixelRect letterbox(int drawableWidth, int drawableHeight, Size design) {
    int dw = std::max(drawableWidth, 0), dh = std::max(drawableHeight, 0);
    if (dw == 0 || dh == 0 || design.width <= 0 || design.height <= 0) return {0, 0, dw, dh};
    double scale = std::min(dw / double(design.width), dh / double(design.height));
    // Rounding could exceed the drawable by a pixel; the min rules that out, so the offsets are
    // never negative.
    int w = std::min(dw, int(std::lround(design.width * scale)));
    int h = std::min(dh, int(std::lround(design.height * scale)));
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

struct GlRenderer::State {
    gl::Api api;
    bool gles = false;
    gl::QuadProgram program;
    // Initialised from api, so it must stay declared after it.
    gl::TextureStore textures{api};
    gl::OwnPages ownPages;
    GLuint vertexBuffer = 0, indexBuffer = 0, white = 0;

    int drawableWidth = 1, drawableHeight = 1;
    // Measured from the top left; GL counts from the bottom, so y is turned round wherever it is
    // handed to GL.
    PixelRect viewport{0, 0, 1, 1};
    Size design{480, 320};

    // The frame's quads not drawn yet, in one vertex buffer, and their batches: runs of quads
    // of one texture under one scissor. They are drawn at the end of the frame, or when the
    // buffer is full. Every texture is uploaded when its first quad is added, so pictures added
    // to a page during the draw pass (glyphs) are there before any quad of the page is drawn.
    struct Batch {
        // firstQuad counts from the start of the vertex buffer, so a batch is valid only until
        // that is next emptied.
        GLuint texture;
        std::optional<Rect> scissor;
        size_t firstQuad, quads;
    };
    std::vector<Vertex> vertices;
    std::vector<Batch> pending;
    BatchTracker batches;
    // What GL's scissor is set to now, empty when the test is off. It lets applyScissor skip calls
    // that would change nothing.
    std::optional<Rect> appliedScissor;

    // current is counted up while a frame is drawn; last holds the totals of the last finished
    // one.
    RenderStats current, last;

    bool build(ProcLoader loader);
    void destroyObjects();
    void beginFrame(Size designSize);
    void addQuad(const QuadCommand& quad, const std::optional<Rect>& scissor);
    void drawPending();
    void applyScissor(const std::optional<Rect>& wanted);
};

bool GlRenderer::State::build(ProcLoader loader) {
    std::string missing;
    if (!api.load(loader, missing)) {
        log::line("renderer: the GL context has no " + missing);
        return false;
    }
    const char* version = reinterpret_cast<const char*>(api.GetString(GL_VERSION));
    // A missing version string counts as desktop GL. The result goes to the program's build.
    gles = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    std::string error;
    if (!program.build(api, gles, error)) {
        log::line("renderer: " + error);
        return false;
    }
    textures.init();

    api.GenBuffers(1, &vertexBuffer);
    api.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    api.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(kMaxQuads * 4 * sizeof(Vertex)), nullptr,
                   GL_STREAM_DRAW);

    // Every batch draws quads 0..n-1 of the same index pattern.
    std::vector<GLushort> indices(kMaxQuads * 6);
    // Quad 1 gets 4, 5, 6, 6, 5, 7: two triangles that share the edge from bottom right to top
    // left. The highest index is 8191 * 4 + 3 = 32767, which fits a GLushort.
    for (size_t q = 0; q < kMaxQuads; ++q) {
        GLushort base = GLushort(q * 4);
        const GLushort quad[6] = {base,
                                  GLushort(base + 1),
                                  GLushort(base + 2),
                                  GLushort(base + 2),
                                  GLushort(base + 1),
                                  GLushort(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + ptrdiff_t(q * 6));
    }
    api.GenBuffers(1, &indexBuffer);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                   indices.data(), GL_STATIC_DRAW);

    // Quads without a texture sample this and take their colour alone.
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    api.GenTextures(1, &white);
    api.BindTexture(GL_TEXTURE_2D, white);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // Room for a full buffer from the start, so adding quads does not reallocate in mid-frame.
    vertices.reserve(kMaxQuads * 4);
    return true;
}

// Also clears up after a build that stopped halfway: names still 0 were not created and are
// skipped. Zeroing them at the end makes a second call harmless for them.
void GlRenderer::State::destroyObjects() {
    textures.releaseAll();
    program.destroy(api);
    if (vertexBuffer) api.DeleteBuffers(1, &vertexBuffer);
    if (indexBuffer) api.DeleteBuffers(1, &indexBuffer);
    if (white) api.DeleteTextures(1, &white);
    vertexBuffer = indexBuffer = white = 0;
}

void GlRenderer::State::applyScissor(const std::optional<Rect>& wanted) {
    if (wanted == appliedScissor) return;
    appliedScissor = wanted;
    if (!wanted) {
        api.Disable(GL_SCISSOR_TEST);
        return;
    }
    // Design units (origin bottom left) to drawable pixels (GL's origin is bottom left too).
    const Rect& r = *wanted;
    double sx = viewport.width / double(design.width);
    double sy = viewport.height / double(design.height);
    // Rounds outwards, so a pixel that is partly covered stays visible. In a viewport at x = 150
    // with scale 3.375, a span from 10 to 20 becomes 150 + 33 = 183 to 150 + 68 = 218.
    int left = viewport.x + int(std::floor(r.minX() * sx));
    int right = viewport.x + int(std::ceil(r.maxX() * sx));
    int viewportBottom = drawableHeight - viewport.y - viewport.height;
    int bottom = viewportBottom + int(std::floor(r.minY() * sy));
    int top = viewportBottom + int(std::ceil(r.maxY() * sy));
    api.Enable(GL_SCISSOR_TEST);
    // GL rejects negative sizes, so an inverted rectangle becomes an empty one that shows nothing.
    api.Scissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

void GlRenderer::State::drawPending() {
    if (pending.empty()) return;
    // Writes to the buffer that beginFrame bound. Respecifying it whole lets the driver hand out
    // new storage while earlier draws still read the old.
    api.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                   GL_STREAM_DRAW);
    for (const Batch& b : pending) {
        applyScissor(b.scissor);
        api.BindTexture(GL_TEXTURE_2D, b.texture);
        // Quad q's indices are 6q to 6q + 5 of the shared pattern.
        auto first = reinterpret_cast<const void*>(b.firstQuad * 6 * sizeof(GLushort));
        // A batch with firstQuad 3 and 2 quads starts at byte 3 * 6 * 2 = 36 and draws 12 indices.
        api.DrawElements(GL_TRIANGLES, GLsizei(b.quads * 6), GL_UNSIGNED_SHORT, first);
        ++current.drawCalls;
        current.quads += unsigned(b.quads);
    }
    // Both lists go together, since the batches point into the vertices. batches is left alone;
    // addQuad copes with a run that goes on after this.
    pending.clear();
    vertices.clear();
}

std::unique_ptr<GlRenderer> GlRenderer::create(ProcLoader loader) {
    auto state = std::make_unique<State>();
    if (!state->build(loader)) {
        state->destroyObjects();
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(state)));
}

GlRenderer::GlRenderer(std::unique_ptr<State> state) : s_(std::move(state)) {}

GlRenderer::~GlRenderer() {
    // Deletes GL objects, so the context must still be current.
    s_->destroyObjects();
}

void GlRenderer::setDrawableSize(int width, int height) {
    // At least 1 each way, so the viewport and the pixel buffer of readPixels are never empty. GL
    // itself learns the new size in the next beginFrame.
    s_->drawableWidth = std::max(width, 1);
    s_->drawableHeight = std::max(height, 1);
    s_->viewport = letterbox(s_->drawableWidth, s_->drawableHeight, s_->design);
}

PixelRect GlRenderer::viewport() const {
    return s_->viewport;
}
bool GlRenderer::isGles() const {
    return s_->gles;
}
// Refers to the renderer's own record, which the next submit overwrites.
const RenderStats& GlRenderer::lastFrameStats() const {
    return s_->last;
}

void GlRenderer::submit(FrameBuffer& frame) {
    State& s = *s_;
    s.beginFrame(frame.designSize());
    frame.forEachQuad([&s](const QuadCommand& quad, const std::optional<Rect>& scissor) {
        // Where ownPages offers a copy of the texture, the quad is drawn from that; otherwise it
        // goes on unchanged. The command is copied because the frame's own is const.
        Texture* copy = quad.texture ? s.ownPages.copyOf(*quad.texture) : nullptr;
        if (!copy) {
            s.addQuad(quad, scissor);
            return;
        }
        QuadCommand onPage = quad;
        onPage.texture = copy;
        s.addQuad(onPage, scissor);
    });
    // Draws what the last full buffer left over. The totals are taken after it, since drawing is
    // what counts calls and quads.
    s.drawPending();
    s.current.textureBytes = s.textures.bytes();
    s.last = s.current;
}

void GlRenderer::State::beginFrame(Size designSize) {
    State& s = *this;
    gl::Api& api = s.api;
    // An empty design size is ignored and the former one stays, because the scales below and in
    // applyScissor divide by it.
    if (designSize.width > 0 && designSize.height > 0 && !(designSize == s.design)) {
        s.design = designSize;
        s.viewport = letterbox(s.drawableWidth, s.drawableHeight, s.design);
    }
    s.current = RenderStats{};
    s.vertices.clear();
    s.pending.clear();
    s.batches.reset();
    // Goes with switching the scissor test off just below: the record must match GL, or
    // applyScissor would skip a call that is needed. The test must be off before the clear too, as
    // a scissor left from the last frame would limit it.
    s.appliedScissor.reset();

    // The whole drawable goes black first: that is the letterbox.
    api.Disable(GL_SCISSOR_TEST);
    api.Disable(GL_DEPTH_TEST);
    api.Disable(GL_CULL_FACE);
    api.Viewport(0, 0, s.drawableWidth, s.drawableHeight);
    api.ClearColor(0, 0, 0, 1);
    api.Clear(GL_COLOR_BUFFER_BIT);
    const PixelRect& vp = s.viewport;
    // Turns the top-left y into GL's bottom-left one. For a drawable 1000 high and a viewport 600
    // high at y = 200, that is 1000 - 200 - 600 = 200.
    api.Viewport(vp.x, s.drawableHeight - vp.y - vp.height, vp.width, vp.height);

    api.UseProgram(s.program.program());
    // A scale and an offset that take design units to clip space: at a width of 480, x = 0 gives
    // -1, 240 gives 0 and 480 gives 1.
    api.Uniform4f(s.program.designToClip(), 2.0f / s.design.width, 2.0f / s.design.height, -1.0f,
                  -1.0f);
    api.Enable(GL_BLEND);
    // Straight alpha for colour; the framebuffer's alpha stays opaque where something opaque is.
    api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    api.ActiveTexture(GL_TEXTURE0);
    api.BindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
    using P = gl::QuadProgram;
    api.EnableVertexAttribArray(P::kPosition);
    api.EnableVertexAttribArray(P::kTexCoord);
    api.EnableVertexAttribArray(P::kColor);
    auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    // These pointers refer to the vertex buffer bound above, so the binding has to come first. The
    // colour bytes are normalised, so 255 arrives as 1.0.
    api.VertexAttribPointer(P::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            offset(offsetof(Vertex, x)));
    api.VertexAttribPointer(P::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            offset(offsetof(Vertex, u)));
    api.VertexAttribPointer(P::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            offset(offsetof(Vertex, r)));
}

void GlRenderer::State::addQuad(const QuadCommand& quad, const std::optional<Rect>& scissor) {
    State& s = *this;
    // The tracker picks the page to sample, which may be one even for a quad without a texture;
    // null means the white texture.
    const Texture* from = s.batches.textureFor(quad);
    GLuint name = s.white;
    float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
    if (from) {
        Texture& page = const_cast<Texture&>(*from);
        name = s.textures.prepare(page, s.current.textureUploads);
        // Leaves before the tracker and the lists are touched, so a quad whose texture cannot be
        // prepared vanishes without upsetting the batches.
        if (!name) return;
        // A plain quad on a page samples one point, its white spot: the rectangle has no size, so
        // all four corners get the same coordinates. It can thus share a batch with textured quads
        // of that page.
        Rect r = quad.texture ? quad.texture->rectInPage(quad.source)
                              : Rect(page.whiteSpot()->x, page.whiteSpot()->y, 0, 0);
        float w = float(page.width()), h = float(page.height());
        // On a page 256 wide, a rectangle from x = 64 to 128 gives u from 0.25 to 0.5. v grows
        // downwards, so the top edge takes the smaller value.
        u0 = r.minX() / w;
        u1 = r.maxX() / w;
        vTop = r.minY() / h;
        vBottom = r.maxY() / h;
    }
    if (quad.flipX) std::swap(u0, u1);
    if (quad.flipY) std::swap(vTop, vBottom);

    bool starts = s.batches.add(from, scissor);
    // Makes room before the quad is added. That empties pending, so the test below opens a new
    // batch at quad 0 even when the tracker sees the old run going on; without it, back() would be
    // called on an empty list.
    if (s.vertices.size() >= kMaxQuads * 4) s.drawPending();
    if (starts || s.pending.empty()) s.pending.push_back({name, scissor, s.vertices.size() / 4, 0});
    ++s.pending.back().quads;

    const Vec2* c = quad.corners;  // bottom left, bottom right, top left, top right
    const float u[4] = {u0, u1, u0, u1};
    const float v[4] = {vBottom, vBottom, vTop, vTop};
    for (int i = 0; i < 4; ++i) {
        s.vertices.push_back(
            {c[i].x, c[i].y, u[i], v[i], quad.color.r, quad.color.g, quad.color.b, quad.opacity});
    }
}

// Rebuilds everything in a new context. On false, the renderer has no complete set of GL objects
// to draw with.
bool GlRenderer::restoreContext(ProcLoader loader) {
    State& s = *s_;
    // The old names died with the old context: forget them rather than free them.
    s.textures.forgetAll();
    s.program.forget();
    s.vertexBuffer = s.indexBuffer = s.white = 0;
    s.vertices.clear();
    s.pending.clear();
    s.batches.reset();
    return s.build(loader);
}

// Returns the whole drawable, bars included, as RGBA with the top row first.
std::vector<uint8_t> GlRenderer::readPixels() const {
    const State& s = *s_;
    int w = s.drawableWidth, h = s.drawableHeight;
    std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 4);
    s.api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    s.api.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        // GL delivers the bottom row first, so rows are copied in reverse: with a height of 3, row
        // 0 comes from row 2.
        std::memcpy(rows.data() + size_t(y) * stride, bottomUp.data() + size_t(h - 1 - y) * stride,
                    stride);
    }
    return rows;
}

}  // namespace eng
