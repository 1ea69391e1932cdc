/*
 * Drives the application object through launch, background and foreground, then reads the results
 * back from the director and the recorded audio. The first scene comes from a factory set through
 * a static method, so a case that needs its own scene sets it before launching. The cases step a
 * frame after launching, before they look at the running scene.
 */
#include "GameApplication.h"

#include <gtest/gtest.h>

#include "app/DBClass.h"
#include "engine_fixture.h"
#include "online/JNIBridge.h"
#include "online/NativeActivity.h"
#include "screens/StartMenu.h"

namespace {

using Op = eng::RecordingAudio::Op;

class GameApplicationTest : public eng::test::EngineTest {
  protected:
    // Taking the calls also empties the record, so each use sees just what came since the last
    // one; the foreground check relies on this to find resumeMusic alone.
    std::vector<Op> audioOps() {
        std::vector<Op> ops;
        for (const auto& call : recordedAudio().takeCalls()) ops.push_back(call.op);
        return ops;
    }
    GameApplication app;
};

TEST_F(GameApplicationTest, LaunchingRunsTheFirstSceneAtSixtyFrames) {
    eng::Ptr<eng::Scene> first = eng::Scene::create();
    int made = 0;
    GameApplication::setFirstSceneFactory([&] {
        ++made;
        return first;
    });
    // Both start at values other than the expected ones, so the checks below pass only if
    // launching sets them.
    director().setAnimationInterval(0.5);
    director().setDisplayStats(true);
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    step();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(director().runningScene(), first.get());
    EXPECT_EQ(director().animationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director().displaysStats());
}

TEST_F(GameApplicationTest, LaunchingBindsTheActivityBeforeTheFirstSceneIsBuilt) {
    NativeActivity activity(GameApplication::kActivityClassName);
    installJavaRuntime(&activity);
    // Recorded inside the factory, because once the launch has returned the order can no longer be
    // told.
    bool boundFirst = false;
    GameApplication::setFirstSceneFactory([&] {
        boundFirst = JNIBridge::getInstance()->hasActivity();
        return eng::Scene::create();
    });
    app.applicationDidFinishLaunching();
    EXPECT_TRUE(boundFirst);
    EXPECT_EQ(JNIBridge::getInstance()->activityClassName(),
              "com.brenvik.Tumbleport.VexActivityBase");
    // The activity is a local, so the runtime must drop its pointer before the test returns.
    installJavaRuntime(nullptr);
}

TEST_F(GameApplicationTest, LaunchingOpensOnTheTitle) {
    app.applicationDidFinishLaunching();
    step();
    eng::Scene* running = director().runningScene();
    ASSERT_NE(running, scene());
    ASSERT_EQ(running->children().size(), 1u);
    EXPECT_NE(dynamic_cast<StartMenu*>(running->children()[0].get()), nullptr);
}

TEST_F(GameApplicationTest, LaunchingWithoutAFirstSceneKeepsTheRunningOne) {
    GameApplication::setFirstSceneFactory(nullptr);
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    step();
    EXPECT_EQ(director().runningScene(), scene());
}

TEST_F(GameApplicationTest, BackgroundPausesMusicAndEveryCallbackUntilForeground) {
    int ticks = 0;
    scene()->schedule("tick", [&](float) { ++ticks; });
    step(3);
    ASSERT_EQ(ticks, 3);
    // The store comes into being here and starts the peace music before it is paused.
    app.applicationDidEnterBackground();
    std::vector<Op> ops = audioOps();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back(), Op::pauseMusic);
    EXPECT_EQ(recordedAudio().music(), "back_peace.m4a");
    EXPECT_FALSE(recordedAudio().isMusicPlaying());
    EXPECT_TRUE(director().isPaused());
    // Ten paused frames add nothing, and they are not made up later: two more after resuming give
    // 5.
    step(10);
    EXPECT_EQ(ticks, 3);

    app.applicationWillEnterForeground();
    EXPECT_EQ(audioOps(), std::vector<Op>{Op::resumeMusic});
    EXPECT_FALSE(director().isPaused());
    EXPECT_TRUE(recordedAudio().isMusicPlaying());
    step(2);
    EXPECT_EQ(ticks, 5);
}

}  // namespace
