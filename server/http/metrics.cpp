/*
 * Counts answered requests and their durations, and renders the totals as the text a Prometheus
 * scrape reads. Recording and rendering share one mutex, so a scrape sees request counts and
 * latency figures that agree. The storage error and connection counts are atomics outside that
 * lock and may be a moment newer.
 */
#include "http/metrics.h"

#include <cstdio>

namespace tpserver {

void Metrics::request(const std::string& path, int status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{path, status}];
    // A duration equal to a bound belongs to that bound's bucket, as "le" requires. 0.003 s passes
    // 0.0005, 0.001 and 0.0025 and stops at index 3 (0.005); 3 s passes every bound and lands in
    // the extra last slot.
    size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    ++latency_[bucket];
    latencySum_ += seconds;
    ++latencyCount_;
}

std::string Metrics::text(uint64_t droppedLogLines) const {
    std::string out =
        "# HELP tumbleport_requests_total Requests answered, by path and status.\n"
        "# TYPE tumbleport_requests_total counter\n";
    std::lock_guard lock(mutex_);
    for (const auto& [key, count] : requests_) {
        out += "tumbleport_requests_total{path=\"" + key.first + "\",status=\"" +
               std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
    }
    out +=
        "# HELP tumbleport_request_duration_seconds Time from a request's head to its answer.\n"
        "# TYPE tumbleport_request_duration_seconds histogram\n";
    // Slots hold separate counts but the format wants running totals: slots of 2, 0 and 1 print as
    // 2, 2 and 3. The extra slot is left to "+Inf", which prints the overall count.
    uint64_t cumulative = 0;
    char number[32];
    for (size_t i = 0; i < kBuckets.size(); ++i) {
        cumulative += latency_[i];
        std::snprintf(number, sizeof number, "%g", kBuckets[i]);
        out += "tumbleport_request_duration_seconds_bucket{le=\"" + std::string(number) + "\"} " +
               std::to_string(cumulative) + "\n";
    }
    std::snprintf(number, sizeof number, "%.6f", latencySum_);
    out += "tumbleport_request_duration_seconds_bucket{le=\"+Inf\"} " +
           std::to_string(latencyCount_) + "\n" +
           "tumbleport_request_duration_seconds_sum " + number + "\n" +
           "tumbleport_request_duration_seconds_count " + std::to_string(latencyCount_) + "\n";
    out += "# HELP tumbleport_storage_errors_total Storage calls that failed or timed out.\n"
           "# TYPE tumbleport_storage_errors_total counter\n"
           "tumbleport_storage_errors_total " +
           std::to_string(storageErrors_.load()) +
           "\n"
           "# HELP tumbleport_log_lines_dropped_total Log lines dropped while the log was not "
           "read.\n"
           "# TYPE tumbleport_log_lines_dropped_total counter\n"
           "tumbleport_log_lines_dropped_total " +
           std::to_string(droppedLogLines) +
           "\n"
           "# HELP tumbleport_open_connections Client connections open now.\n"
           "# TYPE tumbleport_open_connections gauge\n"
           "tumbleport_open_connections " +
           std::to_string(openConnections_.load()) + "\n";
    return out;
}

}  // namespace tpserver
