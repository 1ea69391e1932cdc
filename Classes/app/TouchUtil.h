#pragma once

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/touch.h"

// Touches in design coordinates and hit tests of touches against nodes.
class TouchUtil {
  public:
    TouchUtil() = delete;

    static eng::Vec2 pointFromTouch(const eng::Touch* touch);
    static eng::Vec2 beforePointFromTouch(const eng::Touch* touch);
    static eng::Vec2 pointFromTouchWithInNode(const eng::Touch* touch, const eng::Node* node);
    static eng::Vec2 beforePointFromTouchWithInNode(const eng::Touch* touch, const eng::Node* node);

    // Edges included.
    static bool isPointInRect(eng::Vec2 point, const eng::Rect& rect);
    // Whether `point` (design coordinates) lies on the world bounds of `node`'s content.
    static bool isObjectInTouchWithPoint(eng::Vec2 point, const eng::Node* node);
    static bool isObjectInTouch(const eng::Touch* touch, const eng::Node* node);
    // As isObjectInTouchWithPoint for a node inside a layer scrolled by `offset`: the world
    // bounds are moved back by `offset` before the test.
    static bool isObjectInTouchWithPointMenuInScroll(eng::Vec2 point, const eng::Node* node,
                                                     eng::Vec2 offset);
    static bool isObjectInTouchMenuInScroll(const eng::Touch* touch, const eng::Node* node,
                                            eng::Vec2 offset);
};
