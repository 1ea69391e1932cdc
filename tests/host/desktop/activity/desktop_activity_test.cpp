#include "desktop_activity.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <chrono>
#include <thread>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine_fixture.h"
#include "loopback_http_server.h"
#include "online/JNIBridge.h"
#include "online/URLDelegator.h"

using namespace std::chrono_literals;
using desktop::ActivityOverlay;
using desktop::DesktopActivity;
using desktop::test::LoopbackHttpServer;

namespace {

// Keeps each answer with the thread and the frame it came on.
class Receiver : public eng::Ref {
  public:
    void receive(std::string text) {
        answers.push_back(std::move(text));
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> answers;
    std::vector<std::thread::id> threads;
    AnswerGuard answerGuard{this};
};

class DesktopActivityTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        activity = std::make_unique<DesktopActivity>(2s);
        bridge()->setJNI(GameApplication::kActivityClassName);
        eng::log::clear();
    }
    void TearDown() override {
        activity.reset();
        EngineTest::TearDown();
    }

    static JNIBridge* bridge() { return JNIBridge::getInstance(); }
    // Steps frames until every request is answered (or a generous limit passes).
    void stepUntilAnswered() {
        for (int i = 0; i < 10000 && activity->unanswered() > 0; ++i) {
            std::this_thread::sleep_for(1ms);
            step();
        }
        ASSERT_EQ(activity->unanswered(), 0u);
    }
    ActivityOverlay& overlay() { return activity->overlay(); }

    LoopbackHttpServer server{[](const std::string& path) -> LoopbackHttpServer::Reply {
        if (path == "/android_rankView.php?cmd=abc")
            return {200,
                    "<html><head><meta name=\"tumbleport-answer\" content=\"myRank=4\"></head>"
                    "<body><p>Your rank: 4</p></body></html>"};
        if (path == "/gone") return {404, ""};
        return {200, "myRank=7&allUser=30"};
    }};
    std::unique_ptr<DesktopActivity> activity;
};

TEST_F(DesktopActivityTest, AnswersReachTheGameOnTheEngineThreadDuringAFrame) {
    auto receiver = eng::make<Receiver>();
    bridge()->callJava_getDataFromURL(
        server.baseUrl() + "android_getID.php?cmd=x+y/z=", receiver.get(), &Receiver::receive);
    bridge()->callJava_getDataFromURL(server.baseUrl() + "gone", receiver.get(),
                                      &Receiver::receive);
    EXPECT_TRUE(receiver->answers.empty());
    stepUntilAnswered();
    ASSERT_EQ(receiver->answers.size(), 2u);
    std::sort(receiver->answers.begin(), receiver->answers.end());
    EXPECT_EQ(receiver->answers, (std::vector<std::string>{"", "myRank=7&allUser=30"}));
    for (auto id : receiver->threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(URLDelegator::getInstance()->pending().empty());
    // The two fetches run on their own threads and may reach the server in either order.
    std::vector<std::string> paths = server.paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/android_getID.php?cmd=x+y/z="), paths.end())
        << "the query reaches the server unchanged";
}

TEST_F(DesktopActivityTest, NeverLogsTheAddress) {
    auto receiver = eng::make<Receiver>();
    bridge()->callJava_getDataFromURL(server.baseUrl() + "gone", receiver.get(),
                                      &Receiver::receive);
    bridge()->callJava_addWebView(server.baseUrl() + "secret", receiver.get(), &Receiver::receive);
    stepUntilAnswered();
    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(DesktopActivityTest, AWebViewIsAPanelWithThePageText) {
    auto receiver = eng::make<Receiver>();
    bridge()->callJava_addWebView(server.baseUrl() + "android_rankView.php?cmd=abc", receiver.get(),
                                  &Receiver::receive);
    ASSERT_NE(overlay().webView(), nullptr);
    EXPECT_EQ(overlay().webView()->position(), eng::Vec2(12, 45));
    EXPECT_EQ(overlay().webView()->contentSize(), eng::Size(170, 225));
    EXPECT_EQ(overlay().webViewText()->string(), "Loading...");

    stepUntilAnswered();
    // The panel shows the page; the game gets the answer its meta element carries.
    EXPECT_EQ(receiver->answers, std::vector<std::string>{"myRank=4"});
    EXPECT_EQ(overlay().webViewText()->string(), "Your rank: 4");
    EXPECT_EQ(overlay().root()->parent(), director().runningScene());
    // The lobby is not in its web-view state, so the answer's visibility refresh hid it.
    EXPECT_FALSE(overlay().webView()->isVisible());

    bridge()->callJava_simple("showWebView");
    EXPECT_TRUE(overlay().webView()->isVisible());
    bridge()->callJava_simple("deleteWebView");
    EXPECT_EQ(overlay().webView(), nullptr);
}

TEST_F(DesktopActivityTest, AFailedPageSaysSoAndAnswersTheEmptyText) {
    DBClass::sharedInstance()->lobbyState = 9;
    auto receiver = eng::make<Receiver>();
    bridge()->callJava_addWebView(server.baseUrl() + "gone", receiver.get(), &Receiver::receive);
    stepUntilAnswered();
    EXPECT_EQ(receiver->answers, std::vector<std::string>{""});
    EXPECT_EQ(overlay().webViewText()->string(), "The page could not be loaded.");
    EXPECT_TRUE(overlay().webView()->isVisible());
}

TEST_F(DesktopActivityTest, TheOverlayFollowsTheRunningScene) {
    step();
    EXPECT_EQ(overlay().root()->parent(), scene());
    auto next = eng::Scene::create();
    director().replaceScene(next.get());
    step();
    EXPECT_EQ(overlay().root()->parent(), next.get());
    EXPECT_EQ(overlay().root()->zOrder(), ActivityOverlay::kZOrder);
}

TEST_F(DesktopActivityTest, BannerCallsAreLoggedAndDrawNothingUnlessTheAdSlotIsAskedFor) {
    for (bool adSlot : {false, true}) {
        SCOPED_TRACE(adSlot ? "with the ad slot" : "without");
        activity->showAdSlot(adSlot);
        eng::log::clear();
        bridge()->callJava_simple("showAdmob");
        step();
        EXPECT_EQ(overlay().banner()->isVisible(), adSlot);
        bridge()->callJava_simple("hideAdmob");
        EXPECT_FALSE(overlay().banner()->isVisible());
        EXPECT_EQ(logLines(), (std::vector<std::string>{
                                  "callJava_simple : showAdmob", "desktop activity: showAdmob",
                                  "callJava_simple : hideAdmob", "desktop activity: hideAdmob"}));
    }
}

TEST_F(DesktopActivityTest, AVibrationShakesTheSceneAndPutsItBack) {
    scene()->setPosition(10, 20);
    bridge()->callJava_simple("myVibrate");
    std::vector<float> xs;
    for (size_t i = 0; i <= std::size(ActivityOverlay::kShake); ++i) {
        step();
        xs.push_back(scene()->position().x);
        EXPECT_EQ(scene()->position().y, 20);
    }
    EXPECT_EQ(xs.front(), 13);
    EXPECT_EQ(xs[1], 7);
    EXPECT_EQ(xs.back(), 10);
    EXPECT_FALSE(overlay().isShaking());
}

TEST_F(DesktopActivityTest, StorePagesAndTheAdvertLogAndShowANotice) {
    for (const char* method : {"showMoreApps", "showReview", "refreshAD"}) {
        SCOPED_TRACE(method);
        eng::log::clear();
        bridge()->callJava_simple(method);
        EXPECT_EQ(logLines(),
                  (std::vector<std::string>{std::string("callJava_simple : ") + method,
                                            std::string("desktop activity: ") + method}));
        step();
        EXPECT_TRUE(overlay().notice()->isVisible());
        EXPECT_FALSE(overlay().notice()->string().empty());
        step(ActivityOverlay::kNoticeFrames);
        EXPECT_FALSE(overlay().notice()->isVisible());
    }
}

}  // namespace
