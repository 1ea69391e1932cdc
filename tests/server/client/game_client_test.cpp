// The game's own score client (BVScore) against the real server: requests go through the
// headless runner's activity, which fetches them over loopback and answers on the next frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "engine_fixture.h"
#include "online/BVScore.h"
#include "online/JNIBridge.h"
#include "online/ServerSettings.h"
#include "recording_activity.h"
#include "runner_activity.h"
#include "score_server.h"

using online_test::Receiver;

namespace {

class GameClientTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        char pattern[] = "/tmp/tp-client-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        tpserver::ServerConfig config;
        config.port = 0;
        config.databasePath = dir_ + "/scores.db";
        config.log = [](const std::string&) {};
        std::string error;
        server_ = tpserver::ScoreServer::open(config, &error);
        ASSERT_TRUE(server_) << error;
        server_->start();
        activity_ = std::make_unique<headless::RunnerActivity>(true);
        ServerSettings::setBaseAddress("http://127.0.0.1:" + std::to_string(server_->port()) + "/");
        JNIBridge::getInstance()->setJNI(GameApplication::kActivityClassName);
    }
    void TearDown() override {
        activity_.reset();
        server_.reset();
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    eng::KeyValueStore& settings() { return *DBClass::sharedInstance()->userDefaults; }
    // Signs in as the lobby does: join when needed, then the online number; the lobby's answer.
    std::string signIn(const std::string& nickname) {
        settings().setString("nickname", nickname);
        settings().setString("country", "jp");
        auto lobby = eng::make<Receiver>();
        BVScore* client = BVScore::sharedObject();
        client->getOnlineID(client->joinURL(), BVScore::onlineIDAddress(), lobby.get(),
                            &Receiver::receive);
        for (int i = 0; i < 4 && lobby->answers.empty(); ++i) step();
        return lobby->answers.empty() ? "(no answer)" : lobby->answers.front();
    }

    std::string dir_;
    std::unique_ptr<tpserver::ScoreServer> server_;
    std::unique_ptr<headless::RunnerActivity> activity_;
};

TEST_F(GameClientTest, SignInReportAndRankPageEndToEnd) {
    // A nickname holding the query's own characters registers as it is.
    // Member numbers are random positive numbers; the online number is the member's own.
    std::string first = signIn("a&b=c%");
    int member = settings().getInt("UNIQUEID");
    EXPECT_GT(member, 0);
    EXPECT_EQ(first, std::to_string(member));
    EXPECT_EQ(BVScore::sharedObject()->onlineID, member);

    // Another player with the same nickname: -1, and with an unknown number: -5.
    settings().setInt("UNIQUEID", 0);
    EXPECT_EQ(signIn("a&b=c%"), "-1");
    int second = settings().getInt("UNIQUEID");
    EXPECT_GT(second, 0);
    EXPECT_NE(second, member);
    EXPECT_EQ(signIn(""), "-3");
    settings().setInt("UNIQUEID", second == 99 ? 98 : 99);
    EXPECT_EQ(signIn("zed"), "-5");
    settings().setInt("UNIQUEID", second);
    EXPECT_EQ(signIn("bob"), std::to_string(second));

    auto lobby = eng::make<Receiver>();
    BVScore* client = BVScore::sharedObject();
    client->score = 0;
    client->state = 3;
    client->communication(lobby.get(), &Receiver::receive, 3, "YES");
    step();
    ASSERT_EQ(lobby->answers.size(), 1u);
    EXPECT_EQ(lobby->answers[0], "myRank=1&allUser=1&readyUser=1");

    client->score = 1200;
    client->state = 3;
    JNIBridge::getInstance()->callJava_addWebView(client->rankViewURL(), lobby.get(),
                                                  &Receiver::receive);
    step();
    ASSERT_EQ(lobby->answers.size(), 2u);
    EXPECT_EQ(lobby->answers[1], "myRank=1");
}

}  // namespace
