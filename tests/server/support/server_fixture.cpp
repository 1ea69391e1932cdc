/*
 * Runs a server on its own database file for each test and queries it over HTTP. A request goes
 * from answer through game, which enciphers the query, to get. Log lines are stored and copied out
 * under one mutex, so a test can read them while the server is still logging.
 */
#include "server_fixture.h"

#include <stdlib.h>

#include <filesystem>

#include "protocol/request_query.h"

namespace tptest {

void ServerFixture::SetUp() {
    char pattern[] = "/tmp/tp-server-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Port 0 asks the system for a free one, so the client takes the number from the started
    // server.
    config_.port = 0;
    config_.databasePath = dir_ + "/scores.db";
    config_.key = kKey;
    config_.log = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };
    // Comes after the defaults, so an override can replace them, and before open uses them.
    configure(config_);
    std::string error;
    server_ = tpserver::ScoreServer::open(config_, &error);
    ASSERT_TRUE(server_) << error;
    server_->start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    // One connection for the test's requests, so each is logged and counted before the next.
    client_->set_keep_alive(true);
}

void ServerFixture::TearDown() {
    // The client closes its kept-alive connection before the server goes; the database folder is
    // removed last.
    client_.reset();
    server_.reset();
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
}

httplib::Result ServerFixture::game(const std::string& path, const std::string& query,
                                    const std::string& key) {
    return get(path + "?cmd=" + tpserver::encodeCommand(query, key));
}

httplib::Result ServerFixture::get(const std::string& target) {
    return client_->Get(target.c_str());
}

std::string ServerFixture::answer(const std::string& path, const std::string& query) {
    auto res = game(path, query);
    EXPECT_TRUE(res) << path;
    // EXPECT_TRUE does not leave the function, so a failed request must return before res is
    // dereferenced.
    if (!res) return {};
    EXPECT_EQ(res->status, 200) << path << " " << query;
    return res->body;
}

std::vector<std::string> ServerFixture::logLines() {
    std::lock_guard lock(logMutex_);
    return log_;
}

}  // namespace tptest
