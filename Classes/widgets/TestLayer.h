#pragma once

#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/render.h"
#include "engine/touch.h"

// A layer that routes touches by hand to the touch targets (TestTouch) among its children: a
// touch that begins on the layer is hit-tested against every child, and the later phases go to
// the scroll menus (MenuInScroll) that are tracking it. Registered as a targeted delegate that
// swallows the touches it claims.
class TestLayer : public eng::ColorLayer {
  public:
    static constexpr int kTouchPriority = -150;  // before the menus (-128)
    static constexpr eng::Color4 kTransparent{0, 0, 0, 0};

    // A touch-enabled layer of `size`, filled with `colour` (transparent in every use).
    explicit TestLayer(eng::Size size, eng::Color4 colour = kTransparent);
    static eng::Ptr<TestLayer> create(eng::Size size) { return eng::make<TestLayer>(size); }

    void registerWithTouchDispatcher() override;
    // Whether a target that was hit keeps the touch (the last hit child's TestTouch_isOnTouch).
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    // Releases the items of the tracking menus without activating them.
    void selectedCancle();
    // touchRect := the world box of `child`, moved back by `offset`.
    void saveRect(const eng::Node* child, eng::Vec2 offset);

    // Whether `node` and every node above it are visible.
    static bool isShown(const eng::Node* node);

    // A fully transparent fill draws nothing.
    void draw(eng::RenderContext& ctx) override;

    // Subtracted from every child's world box in hit tests: a scroll menu's item is drawn
    // centred on the menu's origin, half an item below and left of the menu's own box.
    eng::Vec2 firstPosition;
    // The hit rectangle of the child that the current touch began on.
    eng::Rect touchRect;
};
