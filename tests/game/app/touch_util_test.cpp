/*
 * Checks how touches are turned into points and tested against the bounds of nodes. Touches are
 * fed in view coordinates and read back in design coordinates, so the helpers below convert on the
 * way in. The hit tests look at where a touch is now and not at where it began, and their bounds
 * include the edges.
 */
#include "app/TouchUtil.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

class TouchUtilTest : public eng::test::EngineTest {
  protected:
    // A touch that went down at `from` and moved to `to`, in design coordinates.
    eng::Ptr<eng::Touch> touch(eng::Vec2 from, eng::Vec2 to) {
        auto t = eng::make<eng::Touch>(1);
        // begin() and moveTo() expect view coordinates. The expected values in the tests hold only
        // because the design points are converted here.
        t->begin(director().designToView(from));
        t->moveTo(director().designToView(to));
        return t;
    }
    // A 40 x 20 node at (100, 50), lower-left corner at its position.
    eng::Ptr<eng::Node> box() {
        auto n = eng::Node::create();
        n->setContentSize({40, 20});
        n->setPosition(100, 50);
        scene()->addChild(n.get());
        return n;
    }
};

TEST_F(TouchUtilTest, TouchPointsInDesignAndNodeCoordinates) {
    auto t = touch({10, 300}, {200, 20});
    auto n = box();
    EXPECT_EQ(TouchUtil::pointFromTouch(t.get()), eng::Vec2(200, 20));
    EXPECT_EQ(TouchUtil::beforePointFromTouch(t.get()), eng::Vec2(10, 300));
    // The node's position is subtracted: (200 - 100, 20 - 50) for the current point, and (10 -
    // 100, 300 - 50) for the earlier one below.
    EXPECT_EQ(TouchUtil::pointFromTouchWithInNode(t.get(), n.get()), eng::Vec2(100, -30));
    EXPECT_EQ(TouchUtil::beforePointFromTouchWithInNode(t.get(), n.get()), eng::Vec2(-90, 250));
}

TEST_F(TouchUtilTest, PointInRectIncludesEveryEdge) {
    const eng::Rect r{10, 10, 20, 20};
    EXPECT_TRUE(TouchUtil::isPointInRect({30, 20}, r));
    EXPECT_TRUE(TouchUtil::isPointInRect({10, 10}, r));
    EXPECT_TRUE(TouchUtil::isPointInRect({30, 30}, r));
    EXPECT_FALSE(TouchUtil::isPointInRect({30.01f, 20}, r));
    EXPECT_FALSE(TouchUtil::isPointInRect({20, 9.99f}, r));
}

TEST_F(TouchUtilTest, NodeHitUsesItsWorldBounds) {
    auto n = box();
    // (140, 70) is the upper-right corner of the bounds and still counts as a hit, while one unit
    // further right does not.
    EXPECT_TRUE(TouchUtil::isObjectInTouchWithPoint({140, 70}, n.get()));
    EXPECT_FALSE(TouchUtil::isObjectInTouchWithPoint({141, 70}, n.get()));
    // Scaled by 2 about its lower-left corner: 80 x 40 from (100, 50).
    n->setScale(2);
    EXPECT_TRUE(TouchUtil::isObjectInTouchWithPoint({179, 89}, n.get()));
    EXPECT_FALSE(TouchUtil::isObjectInTouchWithPoint({99, 60}, n.get()));
    EXPECT_TRUE(TouchUtil::isObjectInTouch(touch({0, 0}, {150, 60}).get(), n.get()));
    // The same two points in reverse order: a touch that began inside but has left the node is no
    // hit.
    EXPECT_FALSE(TouchUtil::isObjectInTouch(touch({150, 60}, {0, 0}).get(), n.get()));
}

TEST_F(TouchUtilTest, MenuInScrollMovesTheBoundsBackByTheOffset) {
    auto n = box();
    // Bounds (100, 50)-(140, 70) become (70, 60)-(110, 80).
    const eng::Vec2 offset{30, -10};
    // The two points tell the bounds apart. (75, 75) lies only in the moved ones and (120, 55)
    // only in the unmoved ones, so ignoring the offset would fail both checks.
    EXPECT_TRUE(TouchUtil::isObjectInTouchWithPointMenuInScroll({75, 75}, n.get(), offset));
    EXPECT_FALSE(TouchUtil::isObjectInTouchWithPointMenuInScroll({120, 55}, n.get(), offset));
    EXPECT_TRUE(
        TouchUtil::isObjectInTouchMenuInScroll(touch({0, 0}, {110, 80}).get(), n.get(), offset));
    EXPECT_FALSE(
        TouchUtil::isObjectInTouchMenuInScroll(touch({0, 0}, {111, 80}).get(), n.get(), offset));
}

}  // namespace
