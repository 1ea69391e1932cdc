/*
 * Creates obstacles by type number and checks their look, hit box, spin and bob. Type 1 is a stone
 * with a randomly drawn picture, types 2 to 6 have fixed art, and the item boxes from 101 up share
 * one sheet of 32-wide cells. createObstacle comes first because it builds the sprite; spinning
 * and bobbing are started separately, so their tests add the node to the scene, start the motion
 * and then step frames.
 */
#include "field/NormalCarNode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "field_fixture.h"

namespace field_test {
namespace {

using NormalCarNodeTest = FieldTest;

// A missing sprite or texture gives an empty name, so the comparison fails with a message instead
// of crashing on a null pointer.
std::string textureOf(const eng::Sprite* sprite) {
    return sprite && sprite->texture() ? sprite->texture()->name() : "";
}

TEST_F(NormalCarNodeTest, EachTypeHasItsLookAndAnimation) {
    struct Case {
        int type;
        std::string sheet;
        float x, w, h;               // the rectangle shown first
        std::vector<float> frameXs;  // empty: still picture
        float delay;
    };
    const std::vector<float> allCells = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320};
    // Type 1 is left out because its picture is random. Boxes 101 to 110 alternate between the
    // cell at 288 and their own, and 199 runs through all 352 / 32 = 11 cells. The x column is the
    // picture before any frame has run, so it need not match the first entry of the frame list.
    const std::vector<Case> cases = {
        {2, "meteor3.png", 0, 32, 32, {}, 0},
        {3, "meteor2_2.png", 0, 85, 47, {0, 85, 170}, 0.1f},
        {4, "meteor2_1.png", 0, 85, 47, {0, 85, 170}, 0.1f},
        {5, "meteor4_2.png", 0, 85, 47, {0, 85, 170}, 0.1f},
        {6, "meteor4_1.png", 0, 85, 47, {0, 85, 170}, 0.1f},
        {101, "itembox.png", 32, 32, 32, {288, 32}, 1.0f},
        {102, "itembox.png", 192, 32, 32, {288, 192}, 1.0f},
        {103, "itembox.png", 128, 32, 32, {288, 128}, 1.0f},
        {104, "itembox.png", 256, 32, 32, {288, 256}, 1.0f},
        {105, "itembox.png", 64, 32, 32, {288, 64}, 1.0f},
        {106, "itembox.png", 96, 32, 32, {288, 96}, 1.0f},
        {107, "itembox.png", 160, 32, 32, {288, 160}, 1.0f},
        {108, "itembox.png", 224, 32, 32, {288, 224}, 1.0f},
        {109, "itembox.png", 0, 32, 32, {288, 0}, 1.0f},
        {110, "itembox.png", 320, 32, 32, {288, 320}, 1.0f},
        {199, "itembox.png", 288, 32, 32, allCells, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto node = eng::make<NormalCarNode>();
        node->createObstacle(c.type);
        ASSERT_EQ(node->childCount(), 1u);
        EXPECT_EQ(node->children()[0].get(), node->sprite);
        EXPECT_EQ(node->obstacleType, c.type);
        EXPECT_FALSE(node->detached);
        EXPECT_GE(node->spinStep, -2);
        EXPECT_LE(node->spinStep, 2);
        EXPECT_GE(node->bobTicks, 0);
        EXPECT_LE(node->bobTicks, 4);
        EXPECT_EQ(textureOf(node->sprite), c.sheet);
        EXPECT_EQ(node->sprite->textureRect(), eng::Rect(c.x, 0, c.w, c.h));
        // Still pictures skip the frame checks below, which would dereference their null
        // animation.
        if (c.frameXs.empty()) {
            EXPECT_EQ(node->animation, nullptr);
            EXPECT_EQ(node->sprite->runningActionCount(), 0u);
            continue;
        }
        ASSERT_NE(node->animation, nullptr);
        EXPECT_FLOAT_EQ(node->animation->delay(), c.delay);
        std::vector<float> xs;
        for (const auto& frame : node->animation->frames()) {
            EXPECT_EQ(frame->rect().size, eng::Size(c.w, c.h));
            EXPECT_EQ(frame->texture()->name(), c.sheet);
            xs.push_back(frame->rect().origin.x);
        }
        EXPECT_EQ(xs, c.frameXs);
        EXPECT_EQ(node->sprite->runningActionCount(), 1u);
    }
}

TEST_F(NormalCarNodeTest, StonesUseAllNinePicturesAndKeepTheirImageSizeAsHitBox) {
    // Replaces the fixture's 32 by 32 picture, so that a hit box taken from the image can be told
    // from a fixed cell. The corner is the position minus 16 whatever the size: at (100, 50) this
    // stone gives (84, 34, 40, 28).
    addPicture("stone3.png", 40, 28);
    std::set<std::string> pictures;
    for (int i = 0; i < 400; ++i) {
        auto node = eng::make<NormalCarNode>();
        node->createObstacle(1);
        pictures.insert(textureOf(node->sprite));
        node->setPosition(100, 50);
        eng::Size size = node->sprite->texture()->size();
        EXPECT_EQ(node->getObstacleRect(), eng::Rect(84, 34, size.width, size.height));
    }
    std::set<std::string> expected = {"meteor1.png"};
    for (int k = 1; k <= 8; ++k) expected.insert("stone" + std::to_string(k) + ".png");
    EXPECT_EQ(pictures, expected);
}

TEST_F(NormalCarNodeTest, StonesSpinEveryTenthOfASecondAndBoxesNever) {
    for (int type : {1, 2, 105, 199}) {
        SCOPED_TRACE(type);
        auto node = eng::make<NormalCarNode>();
        node->createObstacle(type);
        // Replaces a step that may be 0, which would hide whether the node spins. At 60 frames a
        // second, step(60) makes ten turns of 2 degrees, so 20. The 12 frames after the stop would
        // add 4 more if the callback were still running.
        node->spinStep = 2;
        scene()->addChild(node.get());
        node->startRotateStone();
        step(60);
        EXPECT_FLOAT_EQ(node->rotation(), type <= 100 ? 20.0f : 0.0f);
        node->stopRotateStone();
        step(12);
        EXPECT_FLOAT_EQ(node->rotation(), type <= 100 ? 20.0f : 0.0f);
        node->removeFromParent(true);
    }
}

TEST_F(NormalCarNodeTest, BobbingStaysWithinOneUnitOfHome) {
    auto node = eng::make<NormalCarNode>();
    node->createObstacle(2);
    // Besides moving the node, this records the spot as home, the height the bob must stay around.
    node->stoneSetPosition({48, 80});
    EXPECT_EQ(node->homePosition, eng::Vec2(48, 80));
    scene()->addChild(node.get());
    node->startMovingStone();
    std::set<float> heights;
    // Far enough back that the first change passes the 30-frame gap check, whichever frame it
    // comes on.
    int lastChange = -100;
    float y = 80;
    for (int frame = 0; frame < 1200; ++frame) {
        step();
        EXPECT_EQ(node->position().x, 48);
        float now = node->position().y;
        EXPECT_GE(now, 79);
        EXPECT_LE(now, 81);
        if (now != y) {
            EXPECT_LE(std::fabs(now - y), 1);
            EXPECT_GE(frame - lastChange, 30);  // at most one step every half second
            lastChange = frame;
            y = now;
        }
        heights.insert(now);
    }
    // The 1200 frames leave room for at most 40 steps, and both ends must be reached among them.
    // Comparing floats exactly works because the heights are whole numbers.
    EXPECT_EQ(heights, (std::set<float>{79, 80, 81}));
}

}  // namespace
}  // namespace field_test
