/*
 * Hands touches on to child targets by calling them directly. The first phase hit-tests the
 * children, stores the hit box in touchRect and lets the target start tracking. The later phases
 * keep no record of who was hit: they look up the tracking menus afresh, so a menu whose state has
 * left 1 gets nothing more.
 */
#include "widgets/TestLayer.h"

#include <vector>

#include "app/TouchUtil.h"
#include "engine/director.h"
#include "engine/log.h"
#include "widgets/MenuInScroll.h"
#include "widgets/TestTouch.h"

namespace {

// The scroll menus among the children that are tracking a touch, held for the length of a call
// (an item's callback may remove the list).
std::vector<eng::Ptr<MenuInScroll>> trackingMenus(const eng::Node* layer) {
    std::vector<eng::Ptr<MenuInScroll>> menus;
    for (const auto& child : layer->children()) {
        auto* menu = dynamic_cast<MenuInScroll*>(child.get());
        if (menu && menu->getMenuState() == 1) menus.emplace_back(menu);
    }
    return menus;
}

}  // namespace

TestLayer::TestLayer(eng::Size size, eng::Color4 colour) : eng::ColorLayer(colour, size) {
    setTouchEnabled(true);
}

void TestLayer::registerWithTouchDispatcher() {
    eng::Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
}

bool TestLayer::touchBegan(eng::Touch* touch) {
    if (!TouchUtil::isObjectInTouch(touch, this)) return false;
    if (children().empty()) return false;
    // This reference and the copied child list keep the layer and its children alive through the
    // loop, even if a target's handler removes them.
    eng::Ptr<TestLayer> hold(this);
    bool holds = false;
    std::vector<eng::Ptr<eng::Node>> snapshot = children();
    for (const auto& child : snapshot) {
        auto* target = dynamic_cast<TestTouch*>(child.get());
        if (!target || !TouchUtil::isObjectInTouchMenuInScroll(touch, child, firstPosition))
            continue;
        eng::log::line("MenuInScroll inTouched!!");
        saveRect(child, firstPosition);
        target->TestTouchWhenBegan(this, touch);
        // Each hit overwrites the last: where children overlap, the later one in the list decides
        // both this result and touchRect, even if an earlier one answered true.
        holds = target->TestTouch_isOnTouch(this);
    }
    return holds;
}

void TestLayer::touchMoved(eng::Touch* touch) {
    for (auto& menu : trackingMenus(this)) menu->TestTouchWhenMoved(this, touch);
}

void TestLayer::touchEnded(eng::Touch* touch) {
    for (auto& menu : trackingMenus(this)) menu->TestTouchWhenEnded(this, touch);
}

void TestLayer::touchCancelled(eng::Touch* touch) {
    for (auto& menu : trackingMenus(this)) menu->TestTouchWhenCanceled(this, touch);
}

void TestLayer::selectedCancle() {
    for (auto& menu : trackingMenus(this)) menu->selectedCancle();
}

void TestLayer::saveRect(const eng::Node* child, eng::Vec2 offset) {
    eng::Size size = child->contentSize();
    touchRect = child->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
    // Only the origin moves, the size stays: a box at (50, 60) with offset (50, 20) is stored at
    // (0, 40).
    touchRect.origin = touchRect.origin - offset;
}

bool TestLayer::isShown(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

void TestLayer::draw(eng::RenderContext& ctx) {
    if (ctx.displayedOpacity() == 0) return;
    eng::ColorLayer::draw(ctx);
}
