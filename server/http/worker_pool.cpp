/*
 * Runs queued jobs in arrival order on a fixed set of threads. One mutex guards the queue and the
 * stop flag, and jobs run outside it, so a slow job does not block submitting.
 */
#include "http/worker_pool.h"

namespace tpserver {

WorkerPool::WorkerPool(size_t threads, size_t maxQueued, std::chrono::milliseconds maxWait)
    : maxQueued_(maxQueued), maxWait_(maxWait) {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    stop();
}

bool WorkerPool::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back({std::move(job), std::chrono::steady_clock::now()});
    }
    wake_.notify_one();
    return true;
}

// Must not be called from a job, since a worker cannot join itself.
void WorkerPool::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void WorkerPool::run() {
    for (;;) {
        Queued next;
        bool stopping = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue here means the pool is stopping; queued jobs are taken first, so none
            // is lost.
            if (queue_.empty()) return;
            next = std::move(queue_.front());
            queue_.pop_front();
            stopping = stopping_;
        }
        bool expired = stopping || std::chrono::steady_clock::now() - next.since > maxWait_;
        next.job(expired);
    }
}

}  // namespace tpserver
