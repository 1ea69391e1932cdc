/*
 * Reads touch positions and tests them against nodes. The touch variants fetch the point and pass
 * it to the point variants, which compare it with the node's bounds in world space, so point and
 * bounds must share one coordinate system.
 */
#include "app/TouchUtil.h"

namespace {

// The content rectangle starts at (0, 0) in the node's own space; the transform carries it through
// the node's parents.
eng::Rect worldBounds(const eng::Node* node) {
    eng::Size size = node->contentSize();
    return node->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

}  // namespace

eng::Vec2 TouchUtil::pointFromTouch(const eng::Touch* touch) {
    return touch->location();
}

eng::Vec2 TouchUtil::beforePointFromTouch(const eng::Touch* touch) {
    return touch->previousLocation();
}

eng::Vec2 TouchUtil::pointFromTouchWithInNode(const eng::Touch* touch, const eng::Node* node) {
    return node->convertToNodeSpace(pointFromTouch(touch));
}

eng::Vec2 TouchUtil::beforePointFromTouchWithInNode(const eng::Touch* touch,
                                                    const eng::Node* node) {
    return node->convertToNodeSpace(beforePointFromTouch(touch));
}

bool TouchUtil::isPointInRect(eng::Vec2 point, const eng::Rect& rect) {
    return rect.contains(point);
}

bool TouchUtil::isObjectInTouchWithPoint(eng::Vec2 point, const eng::Node* node) {
    return isPointInRect(point, worldBounds(node));
}

bool TouchUtil::isObjectInTouch(const eng::Touch* touch, const eng::Node* node) {
    return isObjectInTouchWithPoint(pointFromTouch(touch), node);
}

bool TouchUtil::isObjectInTouchWithPointMenuInScroll(eng::Vec2 point, const eng::Node* node,
                                                     eng::Vec2 offset) {
    eng::Rect bounds = worldBounds(node);
    // The bounds move, not the point: with offset (0, 50), bounds starting at y = 300 are tested
    // from y = 250.
    bounds.origin = bounds.origin - offset;
    return isPointInRect(point, bounds);
}

bool TouchUtil::isObjectInTouchMenuInScroll(const eng::Touch* touch, const eng::Node* node,
                                            eng::Vec2 offset) {
    return isObjectInTouchWithPointMenuInScroll(pointFromTouch(touch), node, offset);
}
