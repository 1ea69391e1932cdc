#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/render.h"

namespace eng {

// A rectangle of pixels in a drawable, origin top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Where the design space lands in a drawable of the given size: the largest centred rectangle
// of the design's aspect ratio. The rest of the drawable is letterbox (bars above and below, or
// left and right).
PixelRect letterbox(int drawableWidth, int drawableHeight, Size design);

// What the last finished frame cost.
struct RenderStats {
    unsigned drawCalls = 0;
    unsigned quads = 0;
    unsigned textureUploads = 0;
    size_t textureBytes = 0;  // held in GL textures at the frame's end
};

// Draws the engine's quads with OpenGL ES 2.0 or desktop GL 2.1, on the context that is current
// when it is created. Quads are batched as BatchTracker says: consecutive quads from the same
// texture (a picture's atlas page) and scissor cost one draw call, and a frame's quads reach the
// GPU in one vertex upload. Small textures on no atlas page are drawn from copies on pages of the
// renderer's own, so that they too share draw calls (the null renderer counts them apart). Textures are uploaded when first drawn and again whenever their
// pixels change (only the rows that changed, when the texture knows them). The design space is
// scaled into the letterbox viewport of the drawable; the bars are black.
class GlRenderer : public Renderer {
  public:
    using ProcLoader = void* (*)(const char* name);

    // Null, with a log line saying why, when the context lacks an entry point or the shader
    // does not build. `loader` finds GL entry points by name (for example SDL_GL_GetProcAddress).
    static std::unique_ptr<GlRenderer> create(ProcLoader loader);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The drawable's size in pixels; the viewport follows from it.
    void setDrawableSize(int width, int height);
    PixelRect viewport() const;
    bool isGles() const;

    // Draws the frame and ends it (the buffers are not swapped).
    void submit(FrameBuffer& frame) override;
    const RenderStats& lastFrameStats() const;

    // After the GL context was lost (every GL object with it): builds the renderer's objects on
    // the context now current. Textures are uploaded again when next drawn. False, with a log
    // line, when the new context cannot be used.
    bool restoreContext(ProcLoader loader);

    // The drawable's pixels as RGBA rows from the top (what the last frame drew, before the
    // buffers are swapped).
    std::vector<uint8_t> readPixels() const;

  private:
    struct State;
    explicit GlRenderer(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace eng
