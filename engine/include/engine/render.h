#pragma once

#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace eng {

class Node;

// One textured quad in world design units. A quad without a texture is filled with its colour.
struct QuadCommand {
    Ptr<Texture> texture;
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

// Records the frame as a display list, for tests and headless runs.
class NullRenderer : public Renderer {
  public:
    struct Item {
        QuadCommand quad;
        std::optional<Rect> scissor;
        const std::string& textureName() const;
        // Axis-aligned bounds of the quad.
        Rect bounds() const;
    };
    void beginFrame(Size designSize) override;
    void drawQuad(const QuadCommand& quad) override;
    void setScissor(const std::optional<Rect>& worldRect) override { scissor_ = worldRect; }
    const std::vector<Item>& displayList() const { return items_; }
    unsigned framesDrawn() const { return frames_; }

  private:
    std::vector<Item> items_;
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
