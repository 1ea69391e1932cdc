#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tpserver {

// The threads that run the requests that wait for storage, so that the threads reading and
// writing connections never wait for a database. The queue is bounded: a job that finds it full
// is refused, and a job that has waited longer than `maxWait` runs with `expired` set, to answer
// at once instead of doing its work late.
class WorkerPool {
  public:
    using Job = std::function<void(bool expired)>;

    WorkerPool(size_t threads, size_t maxQueued, std::chrono::milliseconds maxWait);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when the queue is full or the pool has stopped; the job is then not run.
    bool submit(Job job);
    // Runs the jobs already queued as expired and joins the threads.
    void stop();

  private:
    struct Queued {
        Job job;
        std::chrono::steady_clock::time_point since;
    };
    void run();

    size_t maxQueued_;
    std::chrono::milliseconds maxWait_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tpserver
