#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/sprite.h"
#include "engine/texture_atlas.h"
#include "engine_fixture.h"

namespace eng::test {
namespace {

using DrawPassTest = EngineTest;

Ptr<Sprite> square(float x, float y) {
    auto texture = make<Texture>("square.png", 10, 10, std::vector<uint8_t>(10 * 10 * 4, 255));
    auto sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(x, y);
    return sprite;
}

// Draws its subtree clipped to a rectangle.
struct Clip : Node {
    explicit Clip(Rect r) : rect(r) { setHasOwnVisit(); }
    void visit(RenderContext& ctx) override {
        ClipScope clip(ctx, rect);
        Node::visit(ctx);
    }
    Rect rect;
};

struct ExpectedQuad {
    Vec2 corners[4];  // bottom left, bottom right, top left, top right
    Color3 color;
    uint8_t opacity;
};

// A parent rotated 90 degrees clockwise and scaled 2, cascading its tint and opacity, with a
// leaf below it (drawn in the parent's loop) and a child that has a child of its own at half
// scale (which inherits nothing: its parent does not cascade). Then a sibling after the tree.
TEST_F(DrawPassTest, NestedTransformsAndCascadedColoursGiveTheExpectedQuads) {
    const Color3 tint{200, 100, 50};
    const std::vector<ExpectedQuad> tree = {
        {{{90, 110}, {90, 90}, {110, 110}, {110, 90}}, tint, 128},       // the leaf, z -1
        {{{90, 70}, {90, 50}, {110, 70}, {110, 50}}, tint, 128},         // the child
        {{{95, 65}, {95, 55}, {105, 65}, {105, 55}}, {0, 255, 0}, 255},  // its child
    };
    const ExpectedQuad after = {{{0, 0}, {10, 0}, {0, 10}, {10, 10}}, kWhite, 255};

    struct Case {
        const char* name;
        std::optional<Rect> clip;
    };
    const Case cases[] = {{"not clipped", std::nullopt}, {"clipped", Rect(95, 60, 100, 100)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        Ptr<Node> holder = c.clip ? Ptr<Node>(make<Clip>(*c.clip)) : Node::create();
        auto parent = Node::create();
        parent->setPosition(100, 100);
        parent->setRotation(90);
        parent->setScale(2);
        parent->setColor(tint);
        parent->setOpacity(128);
        parent->setCascadeColor(true);
        parent->setCascadeOpacity(true);
        parent->addChild(square(0, 0), -1);
        auto child = square(20, 0);
        auto grandchild = square(5, 5);
        grandchild->setScale(0.5f);
        grandchild->setColor({0, 255, 0});
        child->addChild(grandchild);
        parent->addChild(child);
        holder->addChild(parent);
        scene()->addChild(holder);
        scene()->addChild(square(5, 5), 1);
        step();

        ASSERT_EQ(displayList().size(), tree.size() + 1);
        for (size_t i = 0; i <= tree.size(); ++i) {
            SCOPED_TRACE(i);
            const ExpectedQuad& want = i < tree.size() ? tree[i] : after;
            const NullRenderer::Item& got = displayList()[i];
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(got.quad.corners[k].x, want.corners[k].x, 1e-4) << "corner " << k;
                EXPECT_NEAR(got.quad.corners[k].y, want.corners[k].y, 1e-4) << "corner " << k;
            }
            EXPECT_EQ(got.quad.color, want.color);
            EXPECT_EQ(got.quad.opacity, want.opacity);
            EXPECT_EQ(got.scissor, i < tree.size() ? c.clip : std::nullopt);
        }
    }
}

// A clip inside a clip shows only where both meet; where they do not meet, nothing shows; each
// clip ends with its scope.
TEST_F(DrawPassTest, ClipsNestWithinEachOther) {
    struct Case {
        Rect outer, inner, expected;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {50, 50, 100, 100}, {50, 50, 50, 50}},
        {{0, 0, 100, 100}, {200, 200, 10, 10}, {200, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        auto outer = make<Clip>(c.outer);
        auto inner = make<Clip>(c.inner);
        inner->addChild(square(5, 5));
        outer->addChild(inner);
        outer->addChild(square(5, 5), 1);
        scene()->addChild(outer);
        scene()->addChild(square(5, 5), 1);
        step();
        ASSERT_EQ(displayList().size(), 3u);
        EXPECT_EQ(displayList()[0].scissor, c.expected);
        EXPECT_EQ(displayList()[1].scissor, c.outer);
        EXPECT_EQ(displayList()[2].scissor, std::nullopt);
    }
}

// The null renderer counts batches over stretches of one texture under one scissor, and lists
// each quad's batch one by one: both agree, for pictures of a page, textures of their own, fills
// (which join the batch before them when it has a white spot) and scissor changes.
TEST(NullRendererTest, BatchCountAgreesWithTheListedBatches) {
    TextureAtlas atlas;
    Ptr<Texture> onPage = atlas.add("a", 4, 4, std::vector<uint8_t>(64, 255));
    Ptr<Texture> alone = make<Texture>("b", 4, 4, std::vector<uint8_t>(64, 255));
    const Rect clip{0, 0, 10, 10};
    // Each step: a quad from a texture (null: a fill), clipped or not.
    struct Step {
        Texture* texture;
        bool clipped;
    };
    const std::vector<std::vector<Step>> frames = {
        {{nullptr, false}, {nullptr, false}, {onPage, false}, {nullptr, false}},
        {{onPage, false}, {onPage, true}, {nullptr, true}, {alone, true}, {nullptr, true}},
        {{alone, false}, {alone, false}, {onPage, false}, {alone, false}, {nullptr, false}},
        {{onPage, true}, {onPage, false}, {onPage, true}, {nullptr, false}, {nullptr, true}},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        FrameBuffer frame;
        frame.begin({480, 320});
        for (const Step& step : frames[f]) {
            frame.setScissor(step.clipped ? std::optional<Rect>(clip) : std::nullopt);
            QuadCommand q;
            q.texture = step.texture;
            frame.add(q);
        }
        NullRenderer r;
        r.submit(frame);
        ASSERT_EQ(r.displayList().size(), frames[f].size());
        EXPECT_EQ(r.batchCount(), r.displayList().back().batch + 1) << "frame " << f;
    }
}

}  // namespace
}  // namespace eng::test
