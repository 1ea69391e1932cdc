#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hostcommon::test {

// A tiny HTTP server on 127.0.0.1 (a free port), for the tests of URL fetching. Each request is
// answered by the handler from its path (query included), on a thread of its own; stopping
// closes the socket and wakes answers that are still waiting.
class LoopbackHttpServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
    };
    using Handler = std::function<Reply(const std::string& path)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string baseUrl() const;
    // Paths requested so far.
    std::vector<std::string> paths() const;

  private:
    void acceptLoop();
    void serve(int client);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::vector<std::string> paths_;
};

}  // namespace hostcommon::test
