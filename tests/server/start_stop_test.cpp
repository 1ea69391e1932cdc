// An embedded server that is stopped at once after its start still stops: a host that ends
// quickly (a bot run whose round is over in a few frames) must not hang at exit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "score_server.h"

namespace {

TEST(ServerStartStop, AStopRightAfterTheStartEndsTheServer) {
    char pattern[] = "/tmp/tp-server-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    tpserver::ServerConfig config;
    config.port = 0;
    config.databasePath = dir + "/scores.db";
    config.log = [](const std::string&) {};
    // On a thread of its own, left behind when it hangs, so that a hang fails the test.
    auto result = std::make_shared<std::promise<std::string>>();
    std::future<std::string> stops = result->get_future();
    std::thread([config, result] {
        for (int i = 0; i < 50; ++i) {
            std::string error;
            auto server = tpserver::ScoreServer::open(config, &error);
            if (!server) return result->set_value(error);
            server->start();
            server->stop();
        }
        result->set_value("");
    }).detach();
    ASSERT_EQ(stops.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "a stop right after a start hung";
    EXPECT_EQ(stops.get(), "");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
