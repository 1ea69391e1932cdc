/*
 * Carries transform, opacity and colour down the node tree on a stack and turns local rectangles
 * into world quads for the renderer. push combines a node with the frame on top, and drawRect
 * draws with whatever frame was pushed last.
 */
#include "engine/node.h"
#include "engine/render.h"

namespace eng {
namespace {

// Treats 255 as one and rounds to the nearest value: 128 and 128 give (16384 + 127) / 255 = 64.
uint8_t mul(uint8_t a, uint8_t b) {
    return uint8_t((unsigned(a) * b + 127) / 255);
}
Color3 mul(Color3 a, Color3 b) {
    return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b)};
}

}  // namespace

void RenderContext::push(const Node& node) {
    const Frame& parent = top();
    Frame f;
    f.world = parent.world * node.nodeToParentTransform();
    // Full opacity and white hand a node's own values on unchanged (mul(x, 255) is x): most
    // parents pass those, so the multiplications are mostly skipped.
    f.opacity =
        parent.passOpacity == 255 ? node.opacity() : mul(node.opacity(), parent.passOpacity);
    f.color = parent.passColor == kWhite ? node.color() : mul(node.color(), parent.passColor);
    // A node that does not cascade still draws with the combined values, but its children start
    // again from 255 and white.
    f.passOpacity = node.cascadesOpacity() ? f.opacity : 255;
    f.passColor = node.cascadesColor() ? f.color : kWhite;
    stack_.push_back(f);
}

void RenderContext::drawRect(const Texture* texture, const Rect& source, const Rect& local,
                             bool flipX, bool flipY) {
    const Frame& f = top();
    QuadCommand q;
    q.texture = const_cast<Texture*>(texture);
    q.source = source;
    // The corners go in rows, not around the edge. Each is transformed by itself, since a rotated
    // quad no longer fits a Rect.
    q.corners[0] = f.world.apply({local.minX(), local.minY()});
    q.corners[1] = f.world.apply({local.maxX(), local.minY()});
    q.corners[2] = f.world.apply({local.minX(), local.maxY()});
    q.corners[3] = f.world.apply({local.maxX(), local.maxY()});
    q.color = f.color;
    q.opacity = f.opacity;
    q.flipX = flipX;
    q.flipY = flipY;
    renderer_->drawQuad(q);
}

void RenderContext::setScissor(const std::optional<Rect>& worldRect) {
    scissor_ = worldRect;
    renderer_->setScissor(worldRect);
}

}  // namespace eng
