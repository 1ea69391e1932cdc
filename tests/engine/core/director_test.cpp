/*
 * Steps frames by hand to check how the director swaps and fades scenes, ends, resets and purges
 * its caches. Journaled scenes append their life events to a vector owned by the fixture, so a
 * test can compare the exact order of building, entering, leaving and destruction across two
 * scenes. A scene change is only requested by replaceScene() and takes effect inside a later
 * step(), so the tests alternate requests with steps before they look at the journal, the running
 * scene or the display list.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace eng::test {
namespace {

class DirectorTest : public EngineTest {
  protected:
    // Outlives the test body: scenes still running then write into it when the fixture ends.
    std::vector<std::string> j;
};

// A scene that writes its life into a journal.
struct Journaled : Scene {
    std::string name;
    // Borrowed, and written to even by the destructor, so it must outlive the scene.
    std::vector<std::string>* journal;
    int ticks = 0;
    Journaled(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {
        journal->push_back(name + " built");
        // Updates may be requested before the scene is entered: callbacks wait while a node is not
        // running, so ticks counts only the frames spent running.
        scheduleUpdate();
    }
    ~Journaled() override { journal->push_back(name + " destroyed"); }
    void onEnter() override {
        Scene::onEnter();
        journal->push_back(name + " entered");
    }
    void onExit() override {
        // Logged before the base class leaves, the mirror of onEnter(), which logs after the base
        // class has entered.
        journal->push_back(name + " left");
        Scene::onExit();
    }
    void update(float) override { ++ticks; }
};

TEST_F(DirectorTest, ReplacementHappensAtTheStartOfTheNextFrame) {
    auto* first = new Journaled("first", &j);
    director().replaceScene(first);
    step();
    EXPECT_EQ(director().runningScene(), first);
    director().replaceScene(new Journaled("second", &j));
    EXPECT_EQ(director().runningScene(), first) << "not before the next frame";
    step();
    // Without a fade the old scene is left and destroyed before the new one is entered. "second
    // built" comes earlier because the constructor runs at the request, not at the switch.
    EXPECT_EQ(j, (std::vector<std::string>{"first built", "first entered", "second built",
                                           "first left", "first destroyed", "second entered"}));
}

TEST_F(DirectorTest, FadeOverBlackLastsItsDurationWithBothScenesRunning) {
    auto* from = new Journaled("from", &j);
    director().replaceScene(from);
    step();
    auto* to = new Journaled("to", &j);
    director().replaceScene(to, 2.0f);
    step();
    EXPECT_TRUE(to->isRunning());
    EXPECT_TRUE(from->isRunning());
    // Touches are off while two scenes run side by side, and come back with the hand-over.
    EXPECT_FALSE(director().touchDispatcher().isEnabled());
    EXPECT_EQ(director().currentScene(), to);

    // The step that started the fade counts as its first frame, so 1 + 59 = 60 frames make one
    // second of the two.
    step(59);  // one second in: fully covered
    ASSERT_FALSE(displayList().empty());
    // The cover is an untextured quad drawn last, so it lies over both scenes.
    EXPECT_EQ(displayList().back().quad.texture, nullptr);
    EXPECT_EQ(displayList().back().quad.color, kBlack);
    EXPECT_EQ(displayList().back().quad.opacity, 255);

    step(60);  // two seconds in: the fade is over, the hand-over comes next frame
    step();
    EXPECT_EQ(director().runningScene(), to);
    EXPECT_TRUE(director().touchDispatcher().isEnabled());
    EXPECT_EQ(std::count(j.begin(), j.end(), "to entered"), 1);
    EXPECT_NE(std::find(j.begin(), j.end(), "from destroyed"), j.end());
    // One update for each step since the fade began: 1 + 59 + 60 + 1 = 121. The hand-over neither
    // skips a frame nor updates the scene twice.
    EXPECT_EQ(to->ticks, 121);
}

TEST_F(DirectorTest, FadeCoverOpacityRisesThenFalls) {
    director().replaceScene(Scene::create(), 2.0f);
    std::vector<int> opacity;
    for (int f = 1; f <= 120; ++f) {
        step();
        if (f % 30 == 0) opacity.push_back(displayList().back().quad.opacity);
    }
    // Frames 30, 60, 90: quarter, half and three quarters of the fade.
    EXPECT_NEAR(opacity[0], 128, 2);
    // The cover climbs for 60 frames and falls for 60. Halfway up or down it is 255 / 2 = 127.5,
    // hence the 128 with some tolerance at frames 30 and 90.
    EXPECT_EQ(opacity[1], 255);
    EXPECT_NEAR(opacity[2], 128, 2);
}

TEST_F(DirectorTest, EndTellsTheHostAndStopsTheScene) {
    director().replaceScene(new Journaled("only", &j));
    step();
    director().end();
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().runningScene(), nullptr);
    // end() destroys the scene at once; no further step is needed, unlike with replaceScene().
    EXPECT_EQ(j.back(), "only destroyed");
}

TEST_F(DirectorTest, AResetEndsTheSceneAndTheNextDirectorStartsFresh) {
    director().replaceScene(new Journaled("old", &j));
    step(3);
    director().textureCache().add("a.png", make<Texture>("a.png", 1, 1, std::vector<uint8_t>(4)));
    // A node that only a callback holds dies with the old scheduler.
    auto* held = new Journaled("held", &j);
    director().scheduler().schedule(
        held, std::string("hold"), [keep = Ptr<Node>(held)](float) {}, 1.0f);
    Ptr<Node> outliving = Node::create();
    // Registered with the old director but held by the test, so that its destructor runs only
    // after that director is gone.
    outliving->scheduleUpdate();

    Director::resetInstance();
    // The running scene goes first, then the callbacks and whatever only they were holding.
    EXPECT_EQ(j, (std::vector<std::string>{"old built", "old entered", "held built", "old left",
                                           "old destroyed", "held destroyed"}));
    Director& fresh = Director::instance();
    EXPECT_EQ(fresh.runningScene(), nullptr);
    EXPECT_EQ(fresh.frameCount(), 0u);
    EXPECT_FALSE(fresh.hasEnded());
    EXPECT_EQ(fresh.textureCache().find("a.png"), nullptr);
    outliving = nullptr;  // a node of the old director dies safely under the new one

    fresh.runWithScene(new Journaled("new", &j));
    fresh.step(1.0f / 60);
    EXPECT_EQ(static_cast<Journaled*>(fresh.runningScene())->ticks, 1);
}

TEST_F(DirectorTest, PurgingCachesKeepsTexturesInUse) {
    TextureCache& cache = director().textureCache();
    auto used = make<Texture>("used.png", 2, 2, std::vector<uint8_t>(16));
    cache.add("used.png", used.get());
    // The temporary holder is gone after this statement, which leaves the cache alone with the
    // texture.
    cache.add("unused.png", make<Texture>("unused.png", 2, 2, std::vector<uint8_t>(16)).get());
    auto sprite = Sprite::createWithTexture(used.get());
    // From here the sprite is the only user besides the cache.
    used = nullptr;
    director().purgeCachedData();
    EXPECT_NE(cache.find("used.png"), nullptr);
    EXPECT_EQ(cache.find("unused.png"), nullptr);
    cache.removeAllTextures();
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->texture()->name(), "used.png") << "the sprite keeps its texture alive";
    EXPECT_EQ(cache.find("used.png"), sprite->texture()) << "and it stays findable";
    EXPECT_TRUE(cache.textures().empty()) << "the cache holds nothing itself";

    SpriteFrameCache& frames = director().spriteFrameCache();
    auto kept = SpriteFrame::create(sprite->texture(), {0, 0, 1, 1});
    frames.add("kept", kept.get());
    // This frame has no holder outside the cache, while "kept" is also held by the test; that
    // alone decides which of the two is removed.
    frames.add("dropped", SpriteFrame::create(sprite->texture(), {1, 1, 1, 1}).get());
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.find("kept"), kept.get());
    EXPECT_EQ(frames.find("dropped"), nullptr);
    frames.removeAllSpriteFrames();
    EXPECT_EQ(kept->rect(), Rect(0, 0, 1, 1));

    // The sprite and the frame cut from its texture are both let go, so no user remains.
    sprite = nullptr;
    kept = nullptr;
    EXPECT_EQ(cache.find("used.png"), nullptr) << "gone with its last user";
}

TEST_F(DirectorTest, MissingImageGivesAnEmptySpriteAndALogLine) {
    auto sprite = Sprite::create("no-such-picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize(), Size(0, 0));
    scene()->addChild(sprite);
    step();
    EXPECT_TRUE(displayList().empty());
    // Kept in one local so that begin() and end() belong to the same list.
    auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "texture: file not found: no-such-picture.png"),
              lines.end());
}

}  // namespace
}  // namespace eng::test
