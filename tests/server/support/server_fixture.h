#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "score_server.h"

namespace tptest {

inline constexpr const char* kKey = "QAMVTREW";

// A score server on a free loopback port with a fresh SQLite file in a temporary folder, its
// request log captured, and a client for it.
class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Changes the configuration before the server opens.
    virtual void configure(tpserver::ServerConfig&) {}

    // GET `path` + "?cmd=" + the enciphered `query`.
    httplib::Result game(const std::string& path, const std::string& query,
                         const std::string& key = kKey);
    httplib::Result get(const std::string& target);
    // The answer body of a game request that must succeed.
    std::string answer(const std::string& path, const std::string& query);
    std::vector<std::string> logLines();

    std::string dir_;
    tpserver::ServerConfig config_;
    std::unique_ptr<tpserver::ScoreServer> server_;
    std::unique_ptr<httplib::Client> client_;

  private:
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace tptest
