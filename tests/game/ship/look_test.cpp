/*
 * Checks how each shuttle look is built from sprites and how its parts animate. One test compares
 * every child of all seven looks with a table of expected parts, and the others put a look into
 * the running scene, step frames and compare visibility, scale or rotation at chosen moments. In
 * the animation tables the frame numbers count from the start, and a running count of frames
 * already done turns them into steps, so rows must be in rising order. Parts are found by tag,
 * which makes the tags in the build table the key to all the animation tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine_fixture.h"
#include "ship/ShuttleBlue.h"
#include "ship/ShuttleGreen.h"
#include "ship/ShuttleLightgreen.h"
#include "ship/ShuttlePurple.h"
#include "ship/ShuttleRed.h"
#include "ship/ShuttleSeagreen.h"
#include "ship/ShuttleYellow.h"

namespace {

// Hull sprites carry no tag, because no animation has to look them up.
constexpr int kBody = eng::kNoTag;

// What one child sprite should look like right after createShuttle, before any frame has run.
struct Part {
    std::string file;
    eng::Vec2 position;
    eng::Vec2 anchor;
    float rotation;
    int z, tag;
    bool visible;
};

// The hull sits centred on the look's origin. Its usual z of 5 leaves room for flames and wings
// below and for lights at 6 above.
Part body(const std::string& file, int z = 5) {
    return {file, {0, 0}, {0.5f, 0.5f}, 0, z, kBody, true};
}
// Anchored at the middle of its top edge, so a flame scales and tilts about the point where it
// leaves the hull.
Part plume(const std::string& file, float x, float y, float rotation, int z, int tag) {
    return {file, {x, y}, {0.5f, 1.0f}, rotation, z, tag, true};
}
// A light that is built invisible and is shown later by the animation, drawn one level above the
// hull.
Part hidden(const std::string& file, float x, float y, int tag) {
    return {file, {x, y}, {0.5f, 0.5f}, 0, 6, tag, false};
}
// Five flames spread evenly: the first is at x = -10 tilted 10 degrees, the third at 0 and
// upright, the fifth at x = 10 tilted -10. Tags 1 to 5 run from left to right.
std::vector<Part> plumeFan(const std::string& file) {
    std::vector<Part> fan;
    for (int k = 1; k <= 5; ++k)
        fan.push_back(plume(file, -15.0f + 5 * k, -10, 15.0f - 5 * k, 1, k));
    return fan;
}
// Lets a table row join a fan and a list of parts. The order of both is kept, which matters
// because parts are compared by index.
std::vector<Part> operator+(std::vector<Part> a, const std::vector<Part>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LookTest : public eng::test::EngineTest {
  protected:
    // Every picture is a known one-pixel texture, so each part's file can be told apart whether or
    // not the asset pack is built.
    void SetUp() override {
        EngineTest::SetUp();
        // Has to name each picture the looks use, and has to run before any createShuttle. A look
        // that gains a picture needs it added here. The four bytes of 255 are the single pixel.
        for (const char* file : {"ship_red.png",
                                 "ship_redFireBig.png",
                                 "ship_redLightRed.png",
                                 "ship_redLightYellow.png",
                                 "ship_redLightGreen.png",
                                 "ship_redLightBlue.png",
                                 "ship_yellow.png",
                                 "ship_yellowLightOn.png",
                                 "ship_yellowLightOff.png",
                                 "ship_lightgreen.png",
                                 "ship_lightgreenFireBig.png",
                                 "ship_lightgreen_left.png",
                                 "ship_lightgreen_right.png",
                                 "ship_green_front.png",
                                 "ship_green_back.png",
                                 "ship_greenFireBig.png",
                                 "ship_seagreen.png",
                                 "ship_seagreenConBlue.png",
                                 "ship_seagreenConOrange.png",
                                 "ship_seagreenConYellow.png",
                                 "ship_blue.png",
                                 "ship_blueLightRed.png",
                                 "ship_blueLightYellow.png",
                                 "ship_blueLightGreen.png",
                                 "ship_blueLightBlue.png",
                                 "ship_purple.png",
                                 "ship_purpleEffect.png"})
            director().textureCache().add(
                file, eng::make<eng::Texture>(file, 1, 1, std::vector<uint8_t>(4, 255)));
    }

    // Builds the look's parts before it joins the scene. The scene then keeps it alive, so the
    // returned pointer is good only while the look stays there, unless the caller takes a Ptr.
    template <class Look>
    Look* show() {
        auto look = eng::make<Look>();
        look->createShuttle();
        scene()->addChild(look);
        return look;
    }

    // The tags among `tags` whose parts are visible.
    static std::vector<int> visibleTags(eng::Node* look, std::vector<int> tags) {
        // Works on its own copy of the list and keeps its order, so results can be compared with a
        // list in rising order. Each tag must exist, as the child is used without a check.
        std::erase_if(tags, [look](int tag) { return !look->childByTag(tag)->isVisible(); });
        return tags;
    }
};

// The looks are never added to a scene here, so what is compared is the state before any
// animation. Each row lists its parts in rising z.
TEST_F(LookTest, EveryLookBuildsItsPartsInDrawOrder) {
    struct Row {
        const char* name;
        eng::Ptr<ShuttleParent> look;
        std::vector<Part> parts;
    };
    // Lamps 0, 1 and 2 stand left, centre and right. Lamp 0 is at (-12, -10) tilted 15 degrees,
    // lamp 1 at (0, -12) upright and lamp 2 at (12, -10) tilted -15. The lit images take the odd
    // tags 1, 3 and 5.
    auto onLamp = [](int i) {
        return Part{"ship_yellowLightOn.png",
                    {12.0f * i - 12, 2.0f * (std::abs(i - 1) - 6)},
                    {0.5f, 0.5f},
                    15.0f - 15 * i,
                    4,
                    2 * i + 1,
                    true};
    };
    // The dark image has the same place, tilt and z as its lit partner but comes after it, so it
    // covers the lit one when shown. It takes the even tags 2, 4 and 6 and starts hidden.
    auto offLamp = [&](int i) {
        Part p = onLamp(i);
        p.file = "ship_yellowLightOff.png";
        p.tag = 2 * i + 2;
        p.visible = false;
        return p;
    };
    // The two wings of lightgreen have mirrored anchors near their inner top corners, which are
    // the hinges they swing on. Green has two hulls, at z 1 and z 5, with the flames between them
    // at z 2.
    Row rows[] = {
        {"red", eng::make<ShuttleRed>(),
         plumeFan("ship_redFireBig.png") +
             std::vector<Part>{body("ship_red.png"), hidden("ship_redLightRed.png", -12, -4, 6),
                               hidden("ship_redLightYellow.png", -4, -5, 7),
                               hidden("ship_redLightGreen.png", 4, -5, 8),
                               hidden("ship_redLightBlue.png", 12, -4, 9)}},
        {"yellow",
         eng::make<ShuttleYellow>(),
         {onLamp(0), offLamp(0), onLamp(1), offLamp(1), onLamp(2), offLamp(2),
          body("ship_yellow.png")}},
        {"lightgreen", eng::make<ShuttleLightgreen>(),
         plumeFan("ship_lightgreenFireBig.png") +
             std::vector<Part>{{"ship_lightgreen_left.png", {-5, 10}, {0.9f, 0.9f}, 0, 4, 6, true},
                               {"ship_lightgreen_right.png", {5, 10}, {0.1f, 0.9f}, 0, 4, 7, true},
                               body("ship_lightgreen.png")}},
        {"green",
         eng::make<ShuttleGreen>(),
         {body("ship_green_back.png", 1), plume("ship_greenFireBig.png", -9, -6, 12, 2, 1),
          plume("ship_greenFireBig.png", 0, -7, 0, 2, 2),
          plume("ship_greenFireBig.png", 9, -6, -12, 2, 3), body("ship_green_front.png")}},
        {"seagreen",
         eng::make<ShuttleSeagreen>(),
         {body("ship_seagreen.png"), hidden("ship_seagreenConBlue.png", 0, 11, 6),
          hidden("ship_seagreenConOrange.png", 0, 11, 7),
          hidden("ship_seagreenConYellow.png", 0, 11, 8)}},
        {"blue",
         eng::make<ShuttleBlue>(),
         {body("ship_blue.png"), hidden("ship_blueLightRed.png", -8.5f, -7, 6),
          hidden("ship_blueLightYellow.png", -3, -7, 7),
          hidden("ship_blueLightGreen.png", 3, -7, 8),
          hidden("ship_blueLightBlue.png", 8.5f, -7, 9)}},
        {"purple",
         eng::make<ShuttlePurple>(),
         {body("ship_purple.png"), {"ship_purpleEffect.png", {0, 0}, {0.5f, 0.5f}, 0, 6, 6, true}}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.look->createShuttle();
        const auto& children = row.look->children();
        // Stops the test on a wrong count, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(children.size(), row.parts.size());
        for (size_t i = 0; i < children.size(); ++i) {
            const Part& want = row.parts[i];
            SCOPED_TRACE(want.file + " tag " + std::to_string(want.tag));
            auto* sprite = dynamic_cast<eng::Sprite*>(children[i].get());
            // Stops before the checks below could use a child that is no sprite or has no texture.
            ASSERT_TRUE(sprite && sprite->texture());
            EXPECT_EQ(sprite->texture()->name(), want.file);
            EXPECT_EQ(sprite->position(), want.position);
            EXPECT_EQ(sprite->anchorPoint(), want.anchor);
            EXPECT_FLOAT_EQ(sprite->rotation(), want.rotation);
            EXPECT_EQ(sprite->zOrder(), want.z);
            EXPECT_EQ(sprite->tag(), want.tag);
            EXPECT_EQ(sprite->isVisible(), want.visible);
            EXPECT_FLOAT_EQ(sprite->scale(), 1.0f);
        }
    }
}

// Lamp 6 + ((frame - 1) / 20) % 4 is lit, in whole numbers. Frame 41 gives 40 / 20 = 2 and so lamp
// 8, and frame 81 gives 4 % 4 = 0 and so lamp 6 again. The rows sit on both sides of a change.
TEST_F(LookTest, LampsOfRedAndBlueAreLitInTurnEvery20Frames) {
    struct Row {
        int frames;
        std::vector<int> lit;
    };
    // The first animation step lights lamp 6; after 80 frames the cycle starts again.
    const Row rows[] = {{0, {}},   {1, {6}},  {20, {6}}, {21, {7}}, {41, {8}},
                        {61, {9}}, {80, {9}}, {81, {6}}, {101, {7}}};
    // Both looks share one scene and one clock, so a single step moves them together and one table
    // serves for both.
    ShuttleParent* looks[] = {show<ShuttleRed>(), show<ShuttleBlue>()};
    int done = 0;
    for (const Row& r : rows) {
        step(r.frames - done);
        done = r.frames;
        for (ShuttleParent* look : looks)
            EXPECT_EQ(visibleTags(look, {6, 7, 8, 9}), r.lit) << "after " << r.frames << " frames";
    }
}

// The same 80-frame cycle of four parts as the lamps, but the first part is dark and only three
// lights follow. Frame 101 is in the second part of the second cycle, so 6 is lit, and frame 161
// opens the third cycle with none.
TEST_F(LookTest, SeagreenShowsNoSignalInTheFirst20FramesOfEachCycle) {
    struct Row {
        int frames;
        std::vector<int> lit;
    };
    const Row rows[] = {{1, {}},   {20, {}}, {21, {6}}, {41, {7}},  {61, {8}},
                        {80, {8}}, {81, {}}, {100, {}}, {101, {6}}, {161, {}}};
    ShuttleSeagreen* look = show<ShuttleSeagreen>();
    int done = 0;
    for (const Row& r : rows) {
        step(r.frames - done);
        done = r.frames;
        EXPECT_EQ(visibleTags(look, {6, 7, 8}), r.lit) << "after " << r.frames << " frames";
    }
}

// The blink follows time, not frames: at 60 and at 30 frames a second it moves twice a second.
class YellowBlinkTest : public LookTest, public ::testing::WithParamInterface<int> {};

TEST_P(YellowBlinkTest, OffImageMovesLeftCentreRightTwiceASecond) {
    const int fps = GetParam();
    struct Row {
        double seconds;
        std::vector<int> off;
    };
    // Nothing is dark until the first half second is over. From then on one dark image at a time
    // moves on, and at 2.0 seconds it is back at the left after a round of 1.5.
    const Row rows[] = {{0.0, {}}, {0.45, {}}, {0.5, {2}}, {1.0, {4}}, {1.5, {6}}, {2.0, {2}}};
    ShuttleYellow* look = show<ShuttleYellow>();
    int done = 0;
    for (const Row& r : rows) {
        // Adding 0.5 rounds to the nearest frame. At 30 frames a second, 0.45 seconds is 13.5 and
        // becomes 14, still one frame short of the change at 15.
        int frames = int(r.seconds * fps + 0.5);
        // Steps the director directly in order to choose the length of a frame.
        for (; done < frames; ++done) director().step(1.0f / fps);
        EXPECT_EQ(visibleTags(look, {2, 4, 6}), r.off) << "after " << r.seconds << " s";
        // The lit images are never hidden. A lamp goes dark only because its dark image is drawn
        // over it.
        EXPECT_EQ(visibleTags(look, {1, 3, 5}), (std::vector<int>{1, 3, 5}));
    }
}

// Runs the same table at both rates, where half a second is 30 frames or 15.
INSTANTIATE_TEST_SUITE_P(FrameRates, YellowBlinkTest, ::testing::Values(60, 30));

// A pulse drops a plume to 0.4 and adds 0.2 a frame until it is back at 1 on its fourth frame. A
// new one starts every 10 frames in the order 1, 4, 2, 5, 3, so the round takes 50 frames and
// frame 51 is plume 1 again. Frame 43 is the third of plume 3's pulse, hence 0.8.
TEST_F(LookTest, PlumeFansPulseOneAfterAnotherEvery10Frames) {
    struct Row {
        int frames;
        float scales[5];  // plumes 1 to 5
    };
    const Row rows[] = {
        {1, {0.4f, 1, 1, 1, 1}},  {2, {0.6f, 1, 1, 1, 1}},  {4, {1, 1, 1, 1, 1}},
        {10, {1, 1, 1, 1, 1}},    {11, {1, 1, 1, 0.4f, 1}}, {21, {1, 0.4f, 1, 1, 1}},
        {31, {1, 1, 1, 1, 0.4f}}, {41, {1, 1, 0.4f, 1, 1}}, {43, {1, 1, 0.8f, 1, 1}},
        {51, {0.4f, 1, 1, 1, 1}},
    };
    ShuttleParent* looks[] = {show<ShuttleRed>(), show<ShuttleLightgreen>()};
    int done = 0;
    for (const Row& r : rows) {
        step(r.frames - done);
        done = r.frames;
        for (ShuttleParent* look : looks)
            for (int tag = 1; tag <= 5; ++tag)
                EXPECT_FLOAT_EQ(look->childByTag(tag)->scale(), r.scales[tag - 1])
                    << "plume " << tag << " after " << r.frames << " frames";
    }
}

// Here a pulse goes 0.3, 0.5, 0.7, 0.9 and stays at 0.9, so a plume has full size only before its
// first pulse. The order is simply 1, 2, 3 and the round takes 30 frames.
TEST_F(LookTest, GreenPlumesPulseFromASmallerStartEvery10Frames) {
    struct Row {
        int frames;
        float scales[3];
    };
    const Row rows[] = {{1, {0.3f, 1, 1}},       {4, {0.9f, 1, 1}},        {10, {0.9f, 1, 1}},
                        {11, {0.9f, 0.3f, 1}},   {21, {0.9f, 0.9f, 0.3f}}, {31, {0.3f, 0.9f, 0.9f}},
                        {34, {0.9f, 0.9f, 0.9f}}};
    ShuttleGreen* look = show<ShuttleGreen>();
    int done = 0;
    for (const Row& r : rows) {
        step(r.frames - done);
        done = r.frames;
        for (int tag = 1; tag <= 3; ++tag)
            EXPECT_FLOAT_EQ(look->childByTag(tag)->scale(), r.scales[tag - 1])
                << "plume " << tag << " after " << r.frames << " frames";
    }
}

// The wing turns 3 degrees a frame. It opens from 0 at frame 1 to 14 * 3 = 42 at frame 15, then
// closes for 15 frames to -3 at frame 30. Frame 31 is at 0 like frame 1, which makes the cycle 30
// frames long, and frame 45 matches frame 15.
TEST_F(LookTest, LightgreenWingsOpenCloseAndSnapBack) {
    struct Row {
        int frames;
        float left;
    };
    // The right wing mirrors the left one.
    const Row rows[] = {{1, 0}, {2, 3}, {15, 42}, {16, 39}, {30, -3}, {31, 0}, {45, 42}};
    ShuttleLightgreen* look = show<ShuttleLightgreen>();
    int done = 0;
    for (const Row& r : rows) {
        step(r.frames - done);
        done = r.frames;
        EXPECT_FLOAT_EQ(look->childByTag(6)->rotation(), r.left) << "after " << r.frames;
        EXPECT_FLOAT_EQ(look->childByTag(7)->rotation(), -r.left) << "after " << r.frames;
    }
}

TEST_F(LookTest, PurpleEffectTurns10DegreesEveryFrame) {
    ShuttlePurple* look = show<ShuttlePurple>();
    eng::Node* effect = look->childByTag(6);
    // Takes off whole turns, so the test holds whether the rotation keeps growing or is wrapped at
    // 360.
    auto angle = [effect] { return std::fmod(effect->rotation(), 360.0f); };
    step(1);
    EXPECT_FLOAT_EQ(angle(), 10);
    step(8);
    EXPECT_FLOAT_EQ(angle(), 90);
    // 1 + 8 + 28 = 37 frames make 370 degrees, which leaves 10.
    step(28);  // a whole turn and one step more
    EXPECT_FLOAT_EQ(angle(), 10);
}

TEST_F(LookTest, LookRemovedFromItsSceneStopsAnimating) {
    // Holds a reference of its own, because leaving the scene gives up the scene's and the look is
    // still read afterwards.
    eng::Ptr<ShuttleRed> look = show<ShuttleRed>();
    step(1);
    look->removeFromParent();
    step(30);
    // Were the animation still running, 31 frames would have moved the light on to lamp 7 at frame
    // 21.
    EXPECT_EQ(visibleTags(look, {6, 7, 8, 9}), std::vector<int>{6});
    EXPECT_FLOAT_EQ(look->childByTag(4)->scale(), 1.0f);
}

TEST_F(LookTest, LookWaitsUntilItIsInTheRunningScene) {
    // Built by hand because show() would put it into the scene at once.
    auto look = eng::make<ShuttleBlue>();
    look->createShuttle();
    step(5);
    EXPECT_EQ(visibleTags(look, {6, 7, 8, 9}), std::vector<int>{});
    scene()->addChild(look);
    // The first frame in the scene lights lamp 6, so the five frames spent outside do not count
    // towards the cycle.
    step(1);
    EXPECT_EQ(visibleTags(look, {6, 7, 8, 9}), std::vector<int>{6});
}

}  // namespace
