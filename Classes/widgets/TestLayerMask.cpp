#include "widgets/TestLayerMask.h"

#include <algorithm>

namespace {

eng::Rect boxOf(const eng::Node* node) {
    return {0, 0, node->contentSize().width, node->contentSize().height};
}

eng::Rect unite(const eng::Rect& a, const eng::Rect& b) {
    float minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
    float maxX = std::max(a.maxX(), b.maxX()), maxY = std::max(a.maxY(), b.maxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

// Where a content child is drawn, in world units, given its parent's world transform: its own
// box together with the boxes of its children (a scroll menu's item sticks out of the menu's
// box by half its size).
eng::Rect drawnBounds(const eng::Node* child, const eng::Affine& parentWorld) {
    eng::Affine world = parentWorld * child->nodeToParentTransform();
    eng::Rect bounds = world.applyToRect(boxOf(child));
    for (const auto& grandchild : child->children()) {
        eng::Affine inner = world * grandchild->nodeToParentTransform();
        bounds = unite(bounds, inner.applyToRect(boxOf(grandchild.get())));
    }
    return bounds;
}

}  // namespace

TestLayerMask::TestLayerMask(float width, float height) : TestLayer({width, height}) {
    setHasOwnVisit();
    innerLayer = eng::make<TestLayer>(contentSize());
    innerLayer->setTouchEnabled(false);
    setInnerSize({width, height});
    setInnerPosition({0, 0});
    addChildDirect(innerLayer.get(), 0, kInnerTag);
}

void TestLayerMask::setInnerSize(eng::Size size) {
    storedInnerSize = size;
    innerLayer->setContentSize(size);
}

void TestLayerMask::setInnerPosition(eng::Vec2 position) {
    contentOffset = position;
    innerLayer->setPosition(position);
}

void TestLayerMask::innerDraw(eng::RenderContext& ctx) {
    innerLayer->draw(ctx);
}

bool TestLayerMask::touchBegan(eng::Touch*) {
    return true;
}

void TestLayerMask::visit(eng::RenderContext& ctx) {
    if (!isVisible()) return;
    eng::NodeScope mask(ctx, *this);
    // Inside an enclosing clip, only the part of the window that is also inside it shows.
    eng::ClipScope clip(ctx, ctx.world().applyToRect(boxOf(this)));
    if (!innerLayer->isVisible()) return;
    eng::NodeScope content(ctx, *innerLayer);
    innerDraw(ctx);
    for (const auto& child : innerLayer->children()) {
        if (drawnBounds(child.get(), ctx.world()).intersects(clip.rect())) child->visit(ctx);
    }
}
