/*
 * Steps nodes through timed actions frame by frame and checks where the actions stand at chosen
 * frames: positions, shown sprite frames, opacity and callbacks. The expected numbers rest on 60
 * frames to a second, so 0.5 seconds is 30 steps. An action advances while its node is in the
 * running scene, which is why nodes are added to the scene before stepping.
 */
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine_fixture.h"

namespace eng::test {
namespace {

using ActionTest = EngineTest;

// A sheet of 10 x 10 cells side by side; at 4 bytes a pixel each cell takes 400 bytes, so three
// make 1200.
Ptr<Texture> strip(int frames) {
    return make<Texture>("strip.png", 10 * frames, 10, std::vector<uint8_t>(size_t(400 * frames)));
}

TEST_F(ActionTest, MoveLandsExactlyOnItsTargetAfterItsDuration) {
    struct Case {
        float duration;
        int frames;
    } cases[] = {{1.0f, 60}, {0.5f, 30}, {0.1f, 6}, {2.0f, 120}};
    for (const auto& c : cases) {
        auto node = Node::create();
        scene()->addChild(node);
        node->setPosition(10, 20);
        node->runAction(MoveTo::create(c.duration, {110, -20}));
        // One frame short of the end the node must still be under way and the action running; the
        // next step has to land on the exact target, with no rounding left over.
        step(c.frames - 1);
        EXPECT_NE(node->position(), Vec2(110, -20)) << c.duration;
        EXPECT_EQ(node->runningActionCount(), 1u);
        step(1);
        EXPECT_EQ(node->position(), Vec2(110, -20)) << c.duration;
        EXPECT_EQ(node->runningActionCount(), 0u);
        node->removeFromParent();
    }
}

TEST_F(ActionTest, MoveByIsRelativeToWhereTheActionStarts) {
    auto node = Node::create();
    scene()->addChild(node);
    node->setPosition(100, 100);
    node->runAction(MoveBy::create(0.5f, {40, -8}));
    step(15);
    EXPECT_FLOAT_EQ(node->position().x, 120);
    EXPECT_FLOAT_EQ(node->position().y, 96);
    step(15);
    EXPECT_EQ(node->position(), Vec2(140, 92));
}

TEST_F(ActionTest, SequenceRunsInTurnAndCallsBackInTheFrameItIsReached) {
    auto node = Node::create();
    scene()->addChild(node);
    int calledAtFrame = -1;
    int frame = 0;
    // The parts last 0.5 + 1 + 1 seconds, so the callback is due at frame 30 + 60 + 60 = 150. It
    // captures frame by reference and thus records the loop's current value.
    node->runAction(Sequence::create({MoveBy::create(0.5f, {440, 0}), Delay::create(1.0f),
                                      MoveBy::create(1.0f, {-440, 0}),
                                      CallBack::create([&] { calledAtFrame = frame; })}));
    for (frame = 1; frame <= 200; ++frame) {
        step();
        if (frame == 30) {
            EXPECT_EQ(node->position().x, 440);
        }
        // The delay ends on this frame, so the tolerance allows for a sliver of the return move
        // caused by rounding.
        if (frame == 90) {
            EXPECT_NEAR(node->position().x, 440, 1e-3);
        }
    }
    EXPECT_EQ(calledAtFrame, 150);
    EXPECT_EQ(node->position().x, 0);
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(ActionTest, CallBackMayRemoveItsOwnNode) {
    auto node = Node::create();
    scene()->addChild(node);
    Node* raw = node.get();
    // With the local pointer dropped, the test no longer keeps the node alive, so the callback may
    // destroy it while its own sequence is being stepped.
    node = nullptr;
    raw->runAction(
        Sequence::create({Delay::create(0.1f), CallBack::create([raw] { raw->removeFromParent(); }),
                          MoveBy::create(1.0f, {1, 1})}));
    step(20);
    EXPECT_EQ(scene()->childCount(), 0u);
}

TEST_F(ActionTest, AnimationShowsEachFrameForItsDelayAndRepeatsForever) {
    auto texture = strip(3);
    std::vector<Ptr<SpriteFrame>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(SpriteFrame::create(texture.get(), {10.0f * i, 0, 10, 10}));
    auto sprite = Sprite::createWithFrame(frames[0]);
    scene()->addChild(sprite);
    sprite->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.1f))));
    auto shown = [&] {
        for (int i = 0; i < 3; ++i)
            if (sprite->isFrameDisplayed(frames[size_t(i)])) return i;
        return -1;
    };
    std::vector<int> seen;
    for (int f = 1; f <= 36; ++f) {
        step();
        // A picture lasts 0.1 seconds, or 6 frames. Samples at 1, 7, 13 and so on fall just after
        // a change is due, clear of the boundary frames.
        if (f % 6 == 1) seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(ActionTest, AnimationOnceStopsOnItsLastFrameOrRestoresTheOriginal) {
    auto texture = strip(3);
    for (bool restore : {false, true}) {
        // Its x of 20 differs from the animation's 0 and 10, so the origin alone tells whether the
        // original came back.
        auto original = SpriteFrame::create(texture.get(), {20, 0, 10, 10});
        auto animation = Animation::fromStrip("missing.png", {0, 0}, {10, 10}, 2, 0.1f);
        EXPECT_TRUE(animation->frames().empty()) << "a missing sheet gives no frames";
        animation->addFrame(SpriteFrame::create(texture.get(), {0, 0, 10, 10}));
        animation->addFrame(SpriteFrame::create(texture.get(), {10, 0, 10, 10}));
        animation->setRestoreOriginalFrame(restore);
        auto sprite = Sprite::createWithFrame(original);
        scene()->addChild(sprite);
        sprite->runAction(Animate::create(animation));
        step(30);
        EXPECT_EQ(sprite->textureRect().origin.x, restore ? 20 : 10);
        sprite->removeFromParent();
    }
}

TEST_F(ActionTest, ActionsPauseWithTheNodeAndStopWithCleanup) {
    auto node = Node::create();
    scene()->addChild(node);
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    step(30);
    // False detaches the node but keeps its action, which waits at 30 and covers the other half
    // once the node is back.
    node->removeFromParent(false);
    step(30);
    EXPECT_EQ(node->position().x, 30);
    scene()->addChild(node);
    step(30);
    EXPECT_EQ(node->position().x, 60);

    node->runAction(MoveBy::create(1.0f, {60, 0}));
    // True discards the new move; had it survived, the node would reach 120.
    node->removeFromParent(true);
    scene()->addChild(node);
    step(60);
    EXPECT_EQ(node->position().x, 60);
}

TEST_F(ActionTest, FadeAndTaggedActions) {
    auto sprite = Sprite::createWithTexture(strip(1).get());
    scene()->addChild(sprite);
    auto fade = fadeOut(0.5f);
    fade->setTag(7);
    sprite->runAction(fade);
    EXPECT_EQ(sprite->actionByTag(7), fade.get());
    step(15);
    EXPECT_NEAR(sprite->opacity(), 128, 1);
    sprite->stopActionByTag(7);
    step(30);
    EXPECT_NEAR(sprite->opacity(), 128, 1);
    // Starts from about 128 and lasts 12 frames, so halfway it is at 128 + 127 / 2, about 192.
    sprite->runAction(fadeIn(0.2f));
    step(6);
    EXPECT_NEAR(sprite->opacity(), 192, 1) << "a fade starts from the opacity the node has";
    step(6);
    EXPECT_EQ(sprite->opacity(), 255);
}

// Stopping a node's actions outside a frame ends its turn: actions it is given before the next
// frame step after those of the nodes that kept theirs.
TEST_F(ActionTest, ANodeWhoseActionsWereStoppedStepsAfterTheOthers) {
    auto first = Node::create();
    auto second = Node::create();
    scene()->addChild(first);
    scene()->addChild(second);
    std::vector<std::string> order;
    // Both delays run out in the same frame, so the order of the names shows the order in which
    // the nodes are stepped.
    auto note = [&](const char* name) {
        return Sequence::create({Delay::create(0.5f), CallBack::create([&order, name] {
                                     order.push_back(name);
                                 })});
    };
    // The long actions keep both nodes in the action manager once their notes have run; only
    // the stop below takes the first one out.
    first->runAction(Delay::create(5.0f));
    second->runAction(Delay::create(5.0f));
    first->runAction(note("first"));
    second->runAction(note("second"));
    step(30);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    order.clear();
    first->stopAllActions();
    first->runAction(note("first"));
    second->runAction(note("second"));
    step(30);
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
}  // namespace eng::test
