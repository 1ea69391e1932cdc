/*
 * Pins down the exact arithmetic of the geometry helpers: row and cell keys, snapping to the
 * 32-unit grid, decimal rounding and the shrinking of hit rectangles. These parts need no engine
 * and go through one shared instance, while the last two tests use the engine fixture because they
 * work on nodes. Keys are compared as text, so a change in number formatting would make stored
 * cells impossible to find.
 */
#include "app/TestProgramFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/label.h"
#include "engine_fixture.h"

namespace {

TestProgramFunc& geometry() {
    return *TestProgramFunc::sharedInstance();
}

TEST(TestProgramFunc, IsOneSharedInstance) {
    EXPECT_EQ(TestProgramFunc::sharedInstance(), TestProgramFunc::sharedInstance());
}

TEST(TestProgramFunc, CellKeyPrintsSixDecimals) {
    EXPECT_EQ(geometry().cellKeyFromPoint({0, 384}), "{{0.000000},{384.000000}}");
    EXPECT_EQ(geometry().cellKeyFromPoint({0, -32}), "{{0.000000},{-32.000000}}");
    EXPECT_EQ(geometry().cellKeyFromPoint({-480, 0.5f}), "{{-480.000000},{0.500000}}");
    // Near-equal points do not share a key.
    EXPECT_NE(geometry().cellKeyFromPoint({0, 383.9999f}), geometry().cellKeyFromPoint({0, 384}));
}

// Whatever the coordinate, the key is printf's "{{%f},{%f}}" of it, character for character.
TEST(TestProgramFunc, CellKeyIsPrintfsTextForEveryKindOfNumber) {
    // The list covers signed zero, values that vanish at six decimals, numbers too large for
    // common integer types, infinities and NaN, where a hand-written formatter is most likely to
    // part from printf.
    const float values[] = {0.0f,     -0.0f,     1.0f,   -1.0f,     32.0f,
                            3040.0f,  -3040.5f,  0.25f,  1e-7f,     -1e-7f,
                            16777216, 1e15f,     -1e15f, 1e20f,     3.4e38f,
                            INFINITY, -INFINITY, NAN,    999999.9f, 123456789.0f};
    for (float x : values) {
        // The longest case needs about 100 characters: 3.4e38 prints 39 digits before the point,
        // and it appears twice, once with a minus sign.
        char expected[256];
        std::snprintf(expected, sizeof expected, "{{%f},{%f}}", double(x), double(-x));
        EXPECT_EQ(geometry().cellKeyFromPoint({x, -x}), expected) << x;
    }
}

TEST(TestProgramFunc, RevisionPositionRoundsThenTruncatesToTheGrid) {
    struct Case {
        eng::Vec2 in, out;
    };
    // Rounding comes first: 100.4 becomes 100 and drops to 3 * 32 = 96, while 31.6 becomes 32 and
    // reaches the next cell. The drop goes towards zero, so -40 gives -32 and not -64.
    const Case cases[] = {
        {{100.4f, 63.6f}, {96, 64}}, {{31.6f, 0}, {32, 0}},    {{31.4f, 0}, {0, 0}},
        {{-40, 0}, {-32, 0}},        {{-31.5f, 0}, {-32, 0}},  {{-31.4f, 0}, {0, 0}},
        {{63.5f, 95.49f}, {64, 64}}, {{224, 128}, {224, 128}},
    };
    for (const Case& c : cases) {
        eng::Vec2 got = geometry().revisionPosition(c.in);
        EXPECT_EQ(got, c.out) << c.in.x << "," << c.in.y << " -> " << got.x << "," << got.y;
    }
}

TEST(TestProgramFunc, MyRoundRoundsHalvesUpAndTruncatesNegatives) {
    struct Case {
        double value;
        int digits;
        double result;
    };
    // The results are those of adding a half and cutting off the fraction. 32.25 to one digit is
    // 322.5 + 0.5 = 323, so 32.3, but -322.5 + 0.5 = -322 gives -32.2. 1.005 is stored slightly
    // below its decimal value, so it yields 1.0 and not 1.01.
    const Case cases[] = {
        {32.25, 1, 32.3}, {31.94, 1, 31.9},       {31.95, 1, 32.0},   {2.5, 0, 3.0},
        {2.49, 0, 2.0},   {1.005, 2, 1.0},        {-32.25, 1, -32.2}, {-2.7, 0, -2.0},
        {0.0, 3, 0.0},    {123.4567, 3, 123.457},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(geometry().myRound(c.value, c.digits), c.result)
            << c.value << " to " << c.digits;
    EXPECT_EQ(geometry().myRoundCCPoint(32.25, 31.94, 1), eng::Vec2(32.3f, 31.9f));
}

TEST(TestProgramFunc, MercyJudgesShrinkHitRectangles) {
    // mercyJudge moves the lower-left corner in and leaves the far edges where they were: 4 + 28
    // is still 32. newMercyJudge takes half the margin from each side, so the rectangle keeps its
    // centre.
    EXPECT_EQ(geometry().mercyJudge({0, 0, 32, 32}, 4), eng::Rect(4, 4, 28, 28));
    EXPECT_EQ(geometry().newMercyJudge({0, 0, 32, 32}, 4), eng::Rect(2, 2, 28, 28));
    EXPECT_EQ(geometry().mercyJudge({96, 224, 22, 22}, 5), eng::Rect(101, 229, 17, 17));
    EXPECT_EQ(geometry().newMercyJudge({96, 224, 32, 32}, 5), eng::Rect(98.5f, 226.5f, 27, 27));
}

class TestProgramFuncNodes : public eng::test::EngineTest {};

TEST_F(TestProgramFuncNodes, CenterPositionIsTheShuttlePointInTheNodesSpace) {
    auto layer = eng::Node::create();
    layer->setPosition(100, -50);
    scene()->addChild(layer.get());
    // The point is (240, 144) in the scene. Subtracting the layer's position (100, -50) gives
    // (140, 194).
    EXPECT_EQ(geometry().centerPosition(layer.get()), eng::Vec2(140, 194));
    EXPECT_EQ(geometry().centerPosition(scene()), eng::Vec2(240, 144));
}

TEST_F(TestProgramFuncNodes, ButtonSpriteIsATintedRectangleWithItsTextCentred) {
    auto sprite = geometry().createButtonSprite("OK", 18, {10, 20, 30}, {0, 0, 120, 40});
    EXPECT_EQ(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->textureRect(), eng::Rect(0, 0, 120, 40));
    EXPECT_EQ(sprite->contentSize(), eng::Size(120, 40));
    EXPECT_EQ(sprite->color(), (eng::Color3{10, 20, 30}));
    ASSERT_EQ(sprite->childCount(), 1u);
    auto* label = dynamic_cast<eng::Label*>(sprite->children()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), "OK");
    EXPECT_EQ(label->fontSize(), 18);
    // Half of the 120 x 40 button, in the sprite's own coordinates.
    EXPECT_EQ(label->position(), eng::Vec2(60, 20));
}

}  // namespace
