#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tpserver {

// Request log lines go through a bounded queue to one thread that writes them, so a reader of
// the log that stops reading holds up only that thread. When the queue is full, lines are
// dropped and counted; the count is written once the queue has room again.
class LogQueue {
  public:
    // `sink` receives one line at a time, on the logging thread.
    LogQueue(std::function<void(const std::string&)> sink, size_t capacity = 4096);
    // Waits a moment for the queue to drain; a sink that still blocks is left behind.
    ~LogQueue();
    LogQueue(const LogQueue&) = delete;
    LogQueue& operator=(const LogQueue&) = delete;

    void push(std::string line);
    uint64_t dropped() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread writer_;
};

// `text` with every byte outside printable ASCII, the space and the backslash written as \xNN,
// cut at `limit` bytes of the original (then ending in "..."): a request path as a log shows it.
std::string logSafe(std::string_view text, size_t limit = 300);

}  // namespace tpserver
