#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/render.h"
#include "widgets/TestLayer.h"

// A window of w x h onto a content layer (`innerLayer`) that may be larger: only what lies inside
// the window is drawn, clipped to it, and content children wholly outside it are skipped.
// Children added to the mask go into the content; the ...Direct operations act on the mask
// itself. Call the child operations through the mask's own type: they hide the node's.
class TestLayerMask : public TestLayer {
  public:
    static constexpr int kInnerTag = 1;

    TestLayerMask(float width, float height);
    static eng::Ptr<TestLayerMask> create(float width, float height) {
        return eng::make<TestLayerMask>(width, height);
    }

    // --- the content's children
    void addChild(eng::Node* child) { innerLayer->addChild(child); }
    void addChild(eng::Node* child, int z) { innerLayer->addChild(child, z); }
    void addChild(eng::Node* child, int z, int tag) { innerLayer->addChild(child, z, tag); }
    void removeChild(eng::Node* child, bool cleanup = true) {
        innerLayer->removeChild(child, cleanup);
    }
    const std::vector<eng::Ptr<eng::Node>>& children() const { return innerLayer->children(); }
    eng::Node* childByTag(int tag) const { return innerLayer->childByTag(tag); }

    // --- the mask's own children
    void addChildDirect(eng::Node* child, int z, int tag) { eng::Node::addChild(child, z, tag); }
    void removeChildDirectCleanUp(eng::Node* child, bool cleanup) {
        eng::Node::removeChild(child, cleanup);
    }
    eng::Node* getChildDirectByTag(int tag) const { return eng::Node::childByTag(tag); }

    // --- the content's size and its position inside the window ((0, 0): lower-left corners
    // together)
    eng::Size innerSize() const { return innerLayer->contentSize(); }
    void setInnerSize(eng::Size size);
    eng::Vec2 innerPosition() const { return innerLayer->position(); }
    void setInnerPosition(eng::Vec2 position);
    // The content layer's own fill (transparent).
    void innerDraw(eng::RenderContext& ctx);

    // Claims every touch.
    bool touchBegan(eng::Touch* touch) override;
    // Draws the content clipped to the window; not the mask's own fill.
    void visit(eng::RenderContext& ctx) override;

    eng::Ptr<TestLayer> innerLayer;  // also a child of the mask (z 0, tag kInnerTag)
    eng::Size storedInnerSize;
    eng::Vec2 contentOffset;  // the last position given to setInnerPosition
};
