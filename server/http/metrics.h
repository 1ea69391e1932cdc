#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace tpserver {

// What /metrics reports, in the Prometheus text format: requests by path and status, a latency
// histogram, storage faults, dropped log lines and open connections.
class Metrics {
  public:
    // `path` is one of the server's own route names (or "other"), so the labels stay few.
    void request(const std::string& path, int status, double seconds);
    void storageError() { ++storageErrors_; }
    void connectionOpened() { ++openConnections_; }
    void connectionClosed() { --openConnections_; }
    int64_t openConnections() const { return openConnections_; }

    std::string text(uint64_t droppedLogLines) const;

  private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1,    2.5};
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, uint64_t> requests_;
    std::array<uint64_t, kBuckets.size() + 1> latency_{};  // the last one: above every bucket
    double latencySum_ = 0;
    uint64_t latencyCount_ = 0;
    std::atomic<uint64_t> storageErrors_{0};
    std::atomic<int64_t> openConnections_{0};
};

}  // namespace tpserver
