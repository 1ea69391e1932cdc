#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "storage/storage.h"

// How the station reports handed to a store's `arriveAsync` were answered, as they come.
struct ArriveAnswers {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<tpserver::StoreStatus> statuses;

    // The callback to hand to `arriveAsync`.
    tpserver::Storage::ArriveDone taker() {
        return [this](tpserver::Stored<std::optional<tpserver::StationPlace>> place) {
            std::lock_guard lock(mutex);
            statuses.push_back(place.status);
            arrived.notify_all();
        };
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return statuses.size();
    }
    // Whether `n` have been answered within 10 s.
    bool waitFor(size_t n) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10),
                                [&] { return statuses.size() >= n; });
    }
};
