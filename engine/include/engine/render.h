#pragma once

#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace eng {

class Node;

// One textured quad in world design units. A quad without a texture is filled with its colour.
// The texture is only borrowed: it lives at least while the quad is handed to the renderer, and a
// renderer that keeps quads beyond that keeps their textures alive itself.
struct QuadCommand {
    Texture* texture = nullptr;
    Rect source;      // texture pixels, origin at the image's top left
    Vec2 corners[4];  // bottom left, bottom right, top left, top right
    Color3 color = kWhite;
    uint8_t opacity = 255;
    bool flipX = false, flipY = false;
};

// The drawing back end. Quads arrive in draw order; a scissor rectangle (world design units)
// clips every quad that follows until it is switched off.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Size designSize) { (void)designSize; }
    virtual void drawQuad(const QuadCommand& quad) = 0;
    virtual void setScissor(const std::optional<Rect>& worldRect) = 0;
    virtual void endFrame() {}
};

// How quads form batches, each drawn with one draw call: a batch is a run of quads, in draw
// order, that sample the same texture (an atlas page, mostly) under the same scissor. A colour
// fill samples the white spot of the batch's texture when it has one, so fills join the batch
// around them. Shared by the renderers, so the null renderer counts what GL draws.
class BatchTracker {
  public:
    void reset() { *this = BatchTracker(); }

    // The texture `quad` is drawn from if it were added now: its picture's page; for a fill,
    // the open batch's texture when that has a white spot, else null (a white texture).
    const Texture* textureFor(const QuadCommand& quad) const {
        if (quad.texture) return quad.texture->page();
        return open_ && texture_ && texture_->whiteSpot() ? texture_ : nullptr;
    }
    // Adds a quad drawn from `texture` under `scissor`; true when it starts a new batch (the
    // batch before it, if any, is then complete).
    bool add(const Texture* texture, const std::optional<Rect>& scissor) {
        bool starts = !open_ || texture != texture_ || scissor != scissor_;
        if (starts) ++batches_;
        open_ = true;
        texture_ = texture;
        scissor_ = scissor;
        return starts;
    }
    unsigned batches() const { return batches_; }

  private:
    bool open_ = false;
    const Texture* texture_ = nullptr;
    std::optional<Rect> scissor_;
    unsigned batches_ = 0;
};

// Records the frame as a display list, for tests and headless runs, and counts its batches as
// the GL renderer forms them.
class NullRenderer : public Renderer {
  public:
    struct Item {
        QuadCommand quad;
        std::optional<Rect> scissor;
        const Texture* drawnFrom = nullptr;  // the page sampled; null for the white texture
        unsigned batch = 0;                  // the draw call it is part of, from 0
        const std::string& textureName() const;
        // The rectangle drawn, in the pixels of the page sampled.
        Rect pageSource() const {
            return quad.texture ? quad.texture->rectInPage(quad.source) : Rect();
        }
        // Axis-aligned bounds of the quad.
        Rect bounds() const;
    };
    void beginFrame(Size designSize) override;
    void drawQuad(const QuadCommand& quad) override;
    void setScissor(const std::optional<Rect>& worldRect) override { scissor_ = worldRect; }
    const std::vector<Item>& displayList() const { return items_; }
    unsigned framesDrawn() const { return frames_; }
    // Draw calls of the frame, had the GL renderer drawn it.
    unsigned batchCount() const { return batches_.batches(); }

  private:
    BatchTracker batches_;
    std::vector<Item> items_;
    // Keeps every texture of the display list alive until the next frame: one reference per run
    // of quads drawn from the same texture, not one per quad.
    std::vector<Ptr<Texture>> held_;
    std::optional<Rect> scissor_;
    unsigned frames_ = 0;
};

// State of one drawing pass: the world transform and inherited colour of the node being drawn.
class RenderContext {
  public:
    explicit RenderContext(Renderer& renderer) : renderer_(&renderer) {}

    Renderer& renderer() const { return *renderer_; }
    const Affine& world() const { return top().world; }
    uint8_t displayedOpacity() const { return top().opacity; }
    Color3 displayedColor() const { return top().color; }

    // Draws `local` (node space) from `source` of `texture` with the node's displayed colour.
    void drawRect(const Texture* texture, const Rect& source, const Rect& local, bool flipX = false,
                  bool flipY = false);
    void setScissor(const std::optional<Rect>& worldRect);
    const std::optional<Rect>& scissor() const { return scissor_; }

    // Used by Node::visit.
    void push(const Node& node);
    void pop() { stack_.pop_back(); }

  private:
    struct Frame {
        Affine world;
        uint8_t opacity = 255;  // the node's own displayed opacity
        Color3 color = kWhite;
        uint8_t passOpacity = 255;  // what the node hands to its children
        Color3 passColor = kWhite;
    };
    const Frame& top() const { return stack_.back(); }

    Renderer* renderer_;
    std::vector<Frame> stack_{Frame{}};
    std::optional<Rect> scissor_;
};

}  // namespace eng
