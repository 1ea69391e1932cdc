#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hostcommon {

// Fetches http and https addresses with libcurl, each on a worker thread of its own. Any failure
// (no connection, time-out, an HTTP status of 400 or more, a body over the size limit) gives the
// empty text. Results are collected by the thread that owns the fetcher.
class UrlFetcher {
  public:
    struct Result {
        uint64_t ticket;
        std::string body;
    };
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};
    static constexpr size_t kMaxBody = 4 * 1024 * 1024;

    explicit UrlFetcher(std::chrono::milliseconds timeout = kDefaultTimeout);
    // Stops the fetches still running (they give nothing) and waits for their threads.
    ~UrlFetcher();
    UrlFetcher(const UrlFetcher&) = delete;
    UrlFetcher& operator=(const UrlFetcher&) = delete;

    // Starts fetching `url`; the ticket names its result.
    uint64_t fetch(const std::string& url);
    // The results that arrived since the previous call, in order of arrival.
    std::vector<Result> takeResults();
    // Fetches started and not yet taken.
    size_t outstanding() const;

  private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void run(uint64_t ticket, std::string url, Worker* worker);
    void joinFinished();

    std::chrono::milliseconds timeout_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Result> results_;
    std::list<Worker> workers_;  // touched by the owner only
    uint64_t nextTicket_ = 1;
    size_t outstanding_ = 0;
};

}  // namespace hostcommon
