/*
 * Exercises the node tree: draw order, geometry, tags, colour, clipping and lifetimes. Small
 * sprites are told apart by the names of their textures; a test adds them to the scene, steps a
 * frame and reads back what the null renderer recorded. The display list describes the last
 * stepped frame, so a change to the tree shows up only after another step(). Geometry tests need
 * no frame and ask the nodes directly.
 */
#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "engine_fixture.h"

namespace eng::test {
namespace {

using NodeTest = EngineTest;

// Makes a sprite over a blank texture with 4 bytes a pixel, so 10 x 10 takes 400 bytes. The sizes
// should be whole numbers: the texture's sides are cut to int before they are multiplied, the
// buffer size only afterwards. The local holder ends with the function, and the sprite keeps the
// texture alive.
Ptr<Sprite> namedSprite(const std::string& name, float w = 10, float h = 10) {
    auto texture = make<Texture>(name, int(w), int(h), std::vector<uint8_t>(size_t(w * h * 4)));
    return Sprite::createWithTexture(texture.get());
}

// Gives the names in draw order; a quad without a texture appears as an empty string.
std::vector<std::string> drawnNames(const std::vector<NullRenderer::Item>& list) {
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item.textureName());
    return names;
}

TEST_F(NodeTest, DrawOrderIsZThenArrivalAndParentBetweenNegativeAndPositiveChildren) {
    auto parent = namedSprite("parent");
    scene()->addChild(parent);
    parent->addChild(namedSprite("b0"), 0);
    parent->addChild(namedSprite("a-1"), -1);
    parent->addChild(namedSprite("c0"), 0);
    parent->addChild(namedSprite("d5"), 5);
    parent->addChild(namedSprite("e-1"), -1);
    scene()->addChild(namedSprite("top"), 1);
    step();
    // Children with a negative z come before their parent, the others after it, and equal z keeps
    // the order of adding. "top" follows even "d5" because z ranks siblings only: its 1 is
    // compared with the z of "parent", not with the 5 inside it.
    EXPECT_EQ(drawnNames(displayList()),
              (std::vector<std::string>{"a-1", "e-1", "parent", "b0", "c0", "d5", "top"}));

    // Reordering counts as a new arrival within the new z.
    parent->reorderChild(parent->children()[2], 0);  // "b0"
    // children() is in draw order after the step, not in order of adding: a-1, e-1, b0, c0, d5.
    // The indexes here and above rely on that.
    parent->children()[0]->setVisible(false);        // "a-1"
    step();
    EXPECT_EQ(drawnNames(displayList()),
              (std::vector<std::string>{"e-1", "parent", "c0", "b0", "d5", "top"}));
}

// A node whose class draws nothing is not asked again once it has said so, but what it gets to
// hold later is drawn; a class with a draw of its own is asked every frame, even after a frame
// on which it drew nothing.
TEST_F(NodeTest, NodesThatDrawNothingStillShowWhatTheyHoldAndDrawingClassesAreAskedEachFrame) {
    struct Blinker : Node {
        bool on = false;
        void draw(RenderContext& ctx) override {
            if (on) ctx.drawRect(nullptr, {}, {0, 0, 4, 4});
        }
    };
    auto holder = Node::create();
    auto blinker = make<Blinker>();
    scene()->addChild(holder);
    scene()->addChild(blinker);
    // Two frames, so that the second already goes by what the first found out about each class.
    step(2);
    EXPECT_TRUE(displayList().empty());

    holder->addChild(namedSprite("held"));
    blinker->on = true;
    step(2);
    // The empty name is the blinker's rectangle, which has no texture.
    EXPECT_EQ(drawnNames(displayList()), (std::vector<std::string>{"held", ""}));
}

TEST_F(NodeTest, BoundingBoxesOfScaledRotatedAnchoredNodes) {
    struct Case {
        const char* what;
        Vec2 anchor;
        bool ignoreAnchor;
        float scaleX, scaleY, rotation;
        // In the parent's space, with y pointing up. The node is 20 x 40 at (100, 200), so a
        // centred anchor puts its corner at (100 - 10, 200 - 20) = (90, 180). Turned 90 degrees
        // clockwise about its lower-left corner, its height runs to the right and its width
        // downwards, which gives x from 100 to 140 and y from 180 to 200.
        Rect expected;
    } cases[] = {
        {"plain, anchor at centre", {0.5f, 0.5f}, false, 1, 1, 0, {90, 180, 20, 40}},
        {"lower-left anchor", {0, 0}, false, 1, 1, 0, {100, 200, 20, 40}},
        {"ignoring the anchor", {0.5f, 0.5f}, true, 1, 1, 0, {100, 200, 20, 40}},
        {"scaled 2 x 0.5", {0.5f, 0.5f}, false, 2, 0.5f, 0, {80, 190, 40, 20}},
        {"rotated 90 clockwise", {0.5f, 0.5f}, false, 1, 1, 90, {80, 190, 40, 20}},
        {"rotated 90 about its corner", {0, 0}, false, 1, 1, 90, {100, 180, 40, 20}},
        {"flipped by negative scale", {0, 0}, false, -1, 1, 0, {80, 200, 20, 40}},
    };
    for (const auto& c : cases) {
        auto node = Node::create();
        node->setContentSize({20, 40});
        node->setPosition(100, 200);
        node->setAnchorPoint(c.anchor);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        Rect box = node->boundingBox();
        // Compared with a tolerance because a rotation in floats does not land exactly on whole
        // numbers.
        EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3) << c.what;
        EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3) << c.what;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.what;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.what;
    }
}

TEST_F(NodeTest, WorldAndNodeSpaceConvertBothWays) {
    auto outer = Node::create();
    outer->setPosition(100, 50);
    outer->setScale(2);
    auto inner = Node::create();
    inner->setPosition(10, 10);
    inner->setRotation(90);  // clockwise: local +x points down on screen
    outer->addChild(inner);
    scene()->addChild(outer);
    // Going outwards, the rotation turns (5, 0) into (0, -5), the inner position makes it (10, 5),
    // and the outer node doubles that and adds (100, 50).
    Vec2 world = inner->convertToWorldSpace({5, 0});
    EXPECT_NEAR(world.x, 120, 1e-4);
    EXPECT_NEAR(world.y, 60, 1e-4);  // (100 + 2 * 10, 50 + 2 * (10 - 5))
    Vec2 back = inner->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(NodeTest, TagsAndRemovalWithAndWithoutCleanup) {
    auto parent = Node::create();
    scene()->addChild(parent);
    auto kept = Node::create();
    parent->addChild(kept, 3, 42);
    EXPECT_EQ(parent->childByTag(42), kept.get());
    EXPECT_EQ(kept->zOrder(), 3);
    EXPECT_TRUE(kept->isRunning());
    // Passing false skips the cleanup that would drop the node's callbacks. The node still stops
    // running and loses its parent, and it survives because the test holds it.
    parent->removeChildByTag(42, false);
    EXPECT_EQ(parent->childByTag(42), nullptr);
    EXPECT_FALSE(kept->isRunning());
    EXPECT_EQ(kept->parent(), nullptr);

    // A child is destroyed with its last holder.
    struct Watched : Node {
        // Points outside the node, as the flag has to be read after the node is gone.
        bool* destroyed;
        explicit Watched(bool* d) : destroyed(d) {}
        ~Watched() override { *destroyed = true; }
    };
    bool destroyed = false;
    // The temporary holder ends with this statement, so the parent is the last one.
    parent->addChild(make<Watched>(&destroyed).get());
    parent->removeAllChildren();
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, OpacityAndColourReachQuadsAndCascadeOnlyWhereAsked) {
    auto parent = namedSprite("parent");
    auto child = namedSprite("child");
    parent->addChild(child);
    scene()->addChild(parent);
    parent->setOpacity(128);
    parent->setColor({255, 0, 0});
    child->setOpacity(128);
    step();
    ASSERT_EQ(displayList().size(), 2u);
    EXPECT_EQ(displayList()[0].quad.opacity, 128);
    EXPECT_EQ(displayList()[0].quad.color, (Color3{255, 0, 0}));
    // The child's own value: the parent's 128 is not mixed in until cascading is switched on.
    EXPECT_EQ(displayList()[1].quad.opacity, 128);
    EXPECT_EQ(displayList()[1].quad.color, kWhite);
    parent->setCascadeOpacity(true);
    parent->setCascadeColor(true);
    step();
    // Both opacities multiply: 128 * 128 / 255 = 64.25, so 64. The white child takes on the
    // parent's red in the same way.
    EXPECT_EQ(displayList()[1].quad.opacity, 64);
    EXPECT_EQ(displayList()[1].quad.color, (Color3{255, 0, 0}));
}

TEST_F(NodeTest, SpriteQuadCoversItsBoxInWorldSpace) {
    auto sprite = namedSprite("s", 32, 16);
    sprite->setPosition(240, 144);
    sprite->setScale(2);
    scene()->addChild(sprite);
    step();
    ASSERT_EQ(displayList().size(), 1u);
    // Scaled by 2 the sprite measures 64 x 32, and centred on (240, 144) it starts at (240 - 32,
    // 144 - 16) = (208, 128). The source rectangle stays in unscaled texture pixels.
    EXPECT_EQ(displayList()[0].bounds(), Rect(208, 128, 64, 32));
    EXPECT_EQ(displayList()[0].quad.source, Rect(0, 0, 32, 16));
}

// The display list borrows its textures from the nodes; it must keep them alive until the next
// frame even when the nodes and their textures are gone meanwhile.
TEST_F(NodeTest, TheDisplayListKeepsItsTexturesUntilTheNextFrame) {
    struct Recorder : TextureHolder {
        std::vector<std::string> destroyed;
        void textureDestroyed(Texture& t) override { destroyed.push_back(t.name()); }
    } recorder;
    std::vector<std::string>& destroyed = recorder.destroyed;
    for (const char* name : {"a", "a2", "b"}) {
        auto sprite = namedSprite(name);
        // The texture reports its end to a local of this test. That holds because the last step
        // below releases the textures still alive, so none outlives the recorder.
        sprite->texture()->holder = &recorder;
        scene()->addChild(sprite);
    }
    // The hidden sprite never enters the display list, so its texture has no holder left once the
    // node is removed.
    scene()->children()[1]->setVisible(false);
    step();
    scene()->removeAllChildren();
    EXPECT_EQ(drawnNames(displayList()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(destroyed, std::vector<std::string>{"a2"}) << "only the texture not drawn is gone";
    // The new frame replaces the list and with it the last holders of "a" and "b".
    step();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a2", "a", "b"}));
}

// A list that clips to its own box and skips children outside it, as scroll lists do.
struct ClippedList : Node {
    ClippedList() { setHasOwnVisit(); }
    // The clip is computed in world space, while children are tested in the list's own space, the
    // one their bounding boxes are given in. Both scopes end on return, in reverse order, so the
    // scissor does not leak to the nodes drawn afterwards.
    void visit(RenderContext& ctx) override {
        Rect clip =
            nodeToWorldTransform().applyToRect({0, 0, contentSize().width, contentSize().height});
        NodeScope self(ctx, *this);
        ClipScope clipped(ctx, clip);
        for (const auto& child : children())
            if (Rect(0, 0, contentSize().width, contentSize().height)
                    .intersects(child->boundingBox()))
                child->visit(ctx);
    }
};

TEST_F(NodeTest, ANodeCanDrawItsOwnSubtreeUnderAScissor) {
    auto list = make<ClippedList>();
    list->setContentSize({100, 50});
    list->setPosition(20, 30);
    list->addChild(namedSprite("inside"));
    list->children()[0]->setPosition(10, 10);
    list->addChild(namedSprite("outside"));
    // Its box spans x from 295 to 305, well past the list's width of 100, so it is skipped rather
    // than drawn and clipped.
    list->children()[1]->setPosition(300, 10);
    scene()->addChild(list);
    scene()->addChild(namedSprite("after"), 1);
    step();
    ASSERT_EQ(drawnNames(displayList()), (std::vector<std::string>{"inside", "after"}));
    // The list's box in world coordinates: 100 x 50 at its position.
    EXPECT_EQ(displayList()[0].scissor, Rect(20, 30, 100, 50));
    EXPECT_EQ(displayList()[1].scissor, std::nullopt);
}

}  // namespace
}  // namespace eng::test
