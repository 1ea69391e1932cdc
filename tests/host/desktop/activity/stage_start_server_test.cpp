// The title's stage start against the real score server on loopback: the join request goes out
// through the desktop activity, the server makes the player a member, and the title stores the
// number and takes off.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/DBClass.h"
#include "app/GameApplication.h"
#include "desktop_activity.h"
#include "engine/director.h"
#include "engine_fixture.h"
#include "online/JNIBridge.h"
#include "online/ServerSettings.h"
#include "score_server.h"
#include "screens/StartMenu.h"

using namespace std::chrono_literals;

namespace {

class StageStartServerTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        tpserver::ServerConfig config;
        config.port = 0;
        config.databasePath = (tempDir() / "scores.sqlite").string();
        config.log = [](const std::string&) {};
        std::string error;
        server = tpserver::ScoreServer::open(config, &error);
        ASSERT_NE(server, nullptr) << error;
        server->start();
        ServerSettings::setBaseAddress("http://127.0.0.1:" + std::to_string(server->port()) + "/");
        activity = std::make_unique<desktop::DesktopActivity>(2s);
        JNIBridge::getInstance()->setJNI(GameApplication::kActivityClassName);
        store = DBClass::sharedInstance();
    }
    void TearDown() override {
        activity.reset();
        if (server) server->stop();
        EngineTest::TearDown();
    }

    std::unique_ptr<tpserver::ScoreServer> server;
    std::unique_ptr<desktop::DesktopActivity> activity;
    DBClass* store = nullptr;
};

TEST_F(StageStartServerTest, ANewPlayerJoinsAndTakesOff) {
    store->userDefaults->setString("nickname", "Ada");
    store->userDefaults->setString("country", "jp");
    store->firstTitle = false;
    director().replaceScene(StartMenu::startScene().get());
    step();
    auto* title = dynamic_cast<StartMenu*>(director().runningScene()->children()[0].get());
    ASSERT_NE(title, nullptr);

    touchDown(1, 212, 50);  // stage, at the front
    touchUp(1, 212, 50);
    for (int i = 0; i < 5000 && activity->unanswered() > 0; ++i) {
        std::this_thread::sleep_for(1ms);
        step();
    }
    ASSERT_EQ(activity->unanswered(), 0u);
    // The server's first member is number 1, which the title keeps (not "already joined").
    EXPECT_EQ(store->userDefaults->getInt("UNIQUEID"), 1);
    EXPECT_TRUE(store->userDefaults->getBool("joined"));
    EXPECT_NE(title->transitionState, StartMenu::kIdle) << "the departure runs";
    EXPECT_EQ(title->pendingAction, 1);
}

}  // namespace
