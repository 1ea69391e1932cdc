#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "http/front_limits.h"

namespace tpserver {

struct ServerConfig {
    std::string listen = "127.0.0.1";
    int port = 8765;           // 0: any free port
    std::string databasePath;  // SQLite file (the default back end)
    std::string postgres;      // a libpq connection string; used instead of the file when set
    std::string key;           // the cipher key; empty: the shared cipher key setting
    std::string webDir;        // a web site served besides the game's paths; empty for none
    // How long a storage call may wait: SQLite for another process's write lock, PostgreSQL for
    // a connection, a pooled connection or a statement.
    int storageTimeoutMs = 2000;
    FrontLimits limits;
    size_t logQueueLines = 4096;  // log lines held while the log is not read; more are dropped
    // Receives one line per request: time, path, status, microseconds. Standard error when
    // unset. Never given the key or a query. Called on a logging thread of its own.
    std::function<void(const std::string&)> log;
};

// The score server: its storage, its routes and an HTTP listener. A program runs it with
// serve(); a host that embeds it calls start() and stop(), which run it on a thread of its own.
class ScoreServer {
  public:
    // Opens the storage (creating the schema on first start) and starts listening. Nothing,
    // with the reason in `error`, when either fails.
    static std::unique_ptr<ScoreServer> open(const ServerConfig& config, std::string* error);
    ~ScoreServer();

    int port() const;
    // Answers requests until stop(); blocks.
    void serve();
    void start();
    // Stops accepting, lets requests in progress finish for a moment and closes every
    // connection. Safe from any thread, and more than once.
    void stop();

  private:
    struct Impl;
    explicit ScoreServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

}  // namespace tpserver
