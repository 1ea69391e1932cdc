#pragma once

// The real score server on loopback, in this process, with the desktop activity fetching the
// game's requests from it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "desktop_activity.h"
#include "engine_fixture.h"
#include "online/JNIBridge.h"
#include "online/ServerSettings.h"
#include "score_server.h"

namespace desktop::test {

class ServerActivityTest : public eng::test::EngineTest {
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
        activity = std::make_unique<desktop::DesktopActivity>(std::chrono::seconds(2));
        JNIBridge::getInstance()->setJNI(GameApplication::kActivityClassName);
        store = DBClass::sharedInstance();
    }
    void TearDown() override {
        activity.reset();
        if (server) server->stop();
        EngineTest::TearDown();
    }

    // Steps frames until every request has its answer; false when one is still missing.
    bool answerAll() {
        for (int i = 0; i < 5000 && activity->unanswered() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step();
        }
        return activity->unanswered() == 0;
    }

    std::unique_ptr<tpserver::ScoreServer> server;
    std::unique_ptr<desktop::DesktopActivity> activity;
    DBClass* store = nullptr;
};

}  // namespace desktop::test
