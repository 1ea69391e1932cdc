#include "runner_activity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "engine_fixture.h"
#include "loopback_http_server.h"
#include "online/BVScore.h"
#include "online/JNIBridge.h"
#include "online/ServerSettings.h"
#include "online/URLDelegator.h"
#include "recording_activity.h"

using hostcommon::test::LoopbackHttpServer;
using online_test::Receiver;

namespace {

LoopbackHttpServer::Reply route(const std::string& path) {
    if (path.starts_with("/android_join.php")) return {200, "42"};
    if (path.starts_with("/android_getID.php")) return {200, "17"};
    if (path.starts_with("/android_rankView.php"))
        return {200, R"(<html><head><meta name="tumbleport-answer" content="myRank=2"></head>)"
                     "<body>2nd</body></html>"};
    return {404, ""};
}

class ServerRunnerTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Made after the fixture's fresh director, which its frame callback is scheduled on.
        activity = std::make_unique<headless::RunnerActivity>(true);
        ServerSettings::setBaseAddress(server.baseUrl());
        JNIBridge::getInstance()->setJNI(GameApplication::kActivityClassName);
    }

    LoopbackHttpServer server{route};
    std::unique_ptr<headless::RunnerActivity> activity;
};

// Each answer comes from the server at the start of the frame after its request, so the join
// answer of frame 1 sends the online-number request, which is answered on frame 2.
TEST_F(ServerRunnerTest, RequestsAreFetchedAndAnsweredOnTheNextFrame) {
    auto lobby = eng::make<Receiver>();
    BVScore* client = BVScore::sharedObject();
    client->getOnlineID(client->joinURL(), BVScore::onlineIDAddress(), lobby.get(),
                        &Receiver::receive);
    EXPECT_TRUE(URLDelegator::getInstance()->isPending(1));
    step();
    EXPECT_EQ(DBClass::sharedInstance()->userDefaults->getInt("UNIQUEID"), 42);
    EXPECT_TRUE(lobby->answers.empty());
    step();
    EXPECT_EQ(lobby->answers, std::vector<std::string>{"17"});
    EXPECT_EQ(client->onlineID, 17);

    JNIBridge::getInstance()->callJava_addWebView(client->rankViewURL(), lobby.get(),
                                                  &Receiver::receive);
    JNIBridge::getInstance()->callJava_getDataFromURL(server.baseUrl() + "missing", lobby.get(),
                                                      &Receiver::receive);
    step();
    EXPECT_EQ(lobby->answers, (std::vector<std::string>{"17", "myRank=2", ""}));
    EXPECT_TRUE(URLDelegator::getInstance()->pending().empty());
    // Answered requests are forgotten: a long run keeps only those still waiting.
    for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(activity->request(id), nullptr) << id;

    std::vector<std::string> paths = server.paths();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], client->joinURL().substr(server.baseUrl().size() - 1));
}

}  // namespace
