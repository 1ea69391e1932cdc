#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace eng {

class Node;

// One textured quad in world design units. A quad without a texture is filled with its colour.
// The texture is only borrowed: it lives at least until the frame that holds the quad is
// submitted, and a renderer that keeps quads beyond that keeps their textures alive itself.
struct QuadCommand {
    Texture* texture = nullptr;
    Rect source;      // texture pixels, origin at the image's top left
    Vec2 corners[4];  // bottom left, bottom right, top left, top right
    Color3 color = kWhite;
    uint8_t opacity = 255;
    bool flipX = false, flipY = false;
};

// One frame's drawing as the draw pass writes it: the quads in draw order, and the scissor runs
// that clip them (a scissor rectangle, in world design units, clips every quad from the run's
// first one until the next run starts). The director owns one and hands it to the renderer once
// a frame.
class FrameBuffer {
  public:
    struct ScissorRun {
        size_t firstQuad;
        std::optional<Rect> rect;
    };

    // Empties the buffer for a frame of the given design size (no scissor); keeps its memory.
    void begin(Size designSize);
    Size designSize() const { return designSize_; }

    // Appends a quad after the others. Always inlined, as NodeScope's constructor is: the
    // compilers left both as calls in the draw walk, which cost most in WebAssembly.
    [[gnu::always_inline]] void add(const QuadCommand& quad) {
        if (quads_.empty() || quads_.back().texture != quad.texture)
            textureRuns_.push_back(quads_.size());
        quads_.push_back(quad);
    }
    // Clips the quads added from now on (none: no clipping).
    void setScissor(const std::optional<Rect>& worldRect);
    const std::optional<Rect>& scissor() const { return runs_.back().rect; }

    const std::vector<QuadCommand>& quads() const { return quads_; }
    void swap(FrameBuffer& other) noexcept {
        std::swap(designSize_, other.designSize_);
        quads_.swap(other.quads_);
        runs_.swap(other.runs_);
        textureRuns_.swap(other.textureRuns_);
    }
    // Calls fn(quad, scissor) for every quad, in draw order.
    template <class Fn>
    void forEachQuad(Fn&& fn) const {
        size_t run = 0;
        for (size_t i = 0; i < quads_.size(); ++i) {
            while (run + 1 < runs_.size() && runs_[run + 1].firstQuad <= i) ++run;
            fn(quads_[i], runs_[run].rect);
        }
    }
    // Calls fn(first quad, scissor) for each stretch of quads drawn from one texture under one
    // scissor, in draw order: what batches and texture references need, without a visit of every
    // quad.
    template <class Fn>
    void forEachStretch(Fn&& fn) const {
        size_t run = 0, textureRun = 0;
        for (size_t first = 0; first < quads_.size();) {
            while (run + 1 < runs_.size() && runs_[run + 1].firstQuad <= first) ++run;
            while (textureRun + 1 < textureRuns_.size() && textureRuns_[textureRun + 1] <= first)
                ++textureRun;
            size_t end = quads_.size();
            if (run + 1 < runs_.size()) end = std::min(end, runs_[run + 1].firstQuad);
            if (textureRun + 1 < textureRuns_.size())
                end = std::min(end, textureRuns_[textureRun + 1]);
            fn(quads_[first], runs_[run].rect);
            first = end;
        }
    }

  private:
    Size designSize_{480, 320};
    std::vector<QuadCommand> quads_;
    std::vector<ScissorRun> runs_{ScissorRun{0, std::nullopt}};
    std::vector<size_t> textureRuns_;  // where each run of quads of one texture starts
};

// The drawing back end: takes each frame's buffer once, when the draw pass is over. A renderer
// that stands in front of another may add quads of its own to the frame before handing it on.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void submit(FrameBuffer& frame) = 0;
};

// How quads form batches, each drawn with one draw call: a batch is a run of quads, in draw
// order, that sample the same texture (an atlas page, mostly) under the same scissor. A colour
// fill samples the white spot of the batch's texture when it has one, so fills join the batch
// around them. Shared by the renderers, so the null renderer counts what GL draws (but for small
// textures on no atlas page, which the GL renderer draws from pages of its own).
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
// the GL renderer forms them. It keeps the frame it is handed (trading buffers with the caller,
// so that neither allocates) and lists it when first asked.
class NullRenderer : public Renderer {
  public:
    struct Item {
        Item(const QuadCommand& q, const std::optional<Rect>& s, const Texture* from, unsigned b)
            : quad(q), scissor(s), drawnFrom(from), batch(b) {}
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
    void submit(FrameBuffer& frame) override;
    const std::vector<Item>& displayList() const;
    unsigned framesDrawn() const { return frames_; }
    // Draw calls of the frame, had the GL renderer drawn it.
    unsigned batchCount() const { return batches_.batches(); }

  private:
    BatchTracker batches_;
    FrameBuffer frame_;
    mutable std::vector<Item> items_;
    mutable bool listed_ = false;
    // Keeps every texture of the display list alive until the next frame: one reference per run
    // of quads drawn from the same texture, not one per quad.
    std::vector<Ptr<Texture>> held_;
    unsigned frames_ = 0;
};

// State of one drawing pass: the world transform and inherited colour of the node being drawn,
// kept on the C++ stack by a NodeScope for each node entered, and the frame the quads go to.
class RenderContext {
  public:
    explicit RenderContext(FrameBuffer& frame) : frame_(&frame), state_(&root_) {}
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    const Affine& world() const { return state_->world; }
    uint8_t displayedOpacity() const { return state_->opacity; }
    Color3 displayedColor() const { return state_->color; }

    // Draws `local` (node space) from `source` of `texture` with the node's displayed colour.
    void drawRect(const Texture* texture, const Rect& source, const Rect& local, bool flipX = false,
                  bool flipY = false);
    // The clip in effect (world design units); none when nothing clips.
    const std::optional<Rect>& scissor() const { return frame_->scissor(); }

  private:
    friend class NodeScope;
    friend class ClipScope;
    struct State {
        Affine world;
        uint8_t opacity = 255;  // the node's own displayed opacity
        Color3 color = kWhite;
        uint8_t passOpacity = 255;  // what the node hands to its children
        Color3 passColor = kWhite;
    };

    FrameBuffer* frame_;
    const State* state_;
    State root_;
};

inline void RenderContext::drawRect(const Texture* texture, const Rect& source, const Rect& local,
                                    bool flipX, bool flipY) {
    const State& f = *state_;
    frame_->add(
        {const_cast<Texture*>(texture),
         source,
         {f.world.apply({local.minX(), local.minY()}), f.world.apply({local.maxX(), local.minY()}),
          f.world.apply({local.minX(), local.maxY()}), f.world.apply({local.maxX(), local.maxY()})},
         f.color,
         f.opacity,
         flipX,
         flipY});
}

// Enters a node for as long as it lives: what is drawn meanwhile takes the node's world
// transform and displayed colour. Node::visit draws each node inside one; a node that draws its
// subtree in its own way enters its parts with it.
class NodeScope {
  public:
    [[gnu::always_inline]] inline NodeScope(RenderContext& ctx, const Node& node);
    ~NodeScope() { ctx_.state_ = saved_; }
    NodeScope(const NodeScope&) = delete;
    NodeScope& operator=(const NodeScope&) = delete;

  private:
    RenderContext& ctx_;
    const RenderContext::State* saved_;
    RenderContext::State state_;
};

// Clips what is drawn while it lives to a rectangle (world design units), within the clip
// already in effect; that clip returns when it ends.
class ClipScope {
  public:
    ClipScope(RenderContext& ctx, const Rect& worldRect);
    ~ClipScope() { ctx_.frame_->setScissor(outer_); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    // The clip in effect: the rectangle within the enclosing clip (empty when they do not meet).
    const Rect& rect() const { return rect_; }

  private:
    RenderContext& ctx_;
    std::optional<Rect> outer_;
    Rect rect_;
};

}  // namespace eng
