/*
 * Hands log lines from any thread to one writer thread through a bounded queue. The queue, the
 * counters and the stop flags live in a shared block that the writer co-owns, so they stay valid
 * if the destructor gives up waiting and detaches it. Pushing does not wait for the sink.
 */
#include "log_queue.h"

#include <chrono>
#include <cstdio>

namespace tpserver {

struct LogQueue::Shared {
    std::function<void(const std::string&)> sink;
    size_t capacity;
    std::mutex mutex;
    std::condition_variable wake, drained;
    std::deque<std::string> lines;
    uint64_t droppedSinceReport = 0;
    // Atomic so that it can be read without the mutex; the count since the last report is touched
    // only under it.
    std::atomic<uint64_t> droppedTotal{0};
    bool stopping = false;
    bool finished = false;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !lines.empty(); });
            // Stopping alone does not end the loop: lines still queued are written first.
            if (lines.empty()) break;
            std::string line = std::move(lines.front());
            lines.pop_front();
            // The drop count is taken and reset only with the last queued line, so its notice
            // follows the lines that filled the queue.
            uint64_t dropped = lines.empty() ? std::exchange(droppedSinceReport, 0) : 0;
            // The sink may block for long, so it runs unlocked and pushes can go on.
            lock.unlock();
            sink(line);
            if (dropped) sink(std::to_string(dropped) + " log lines dropped: the log was not read");
            lock.lock();
        }
        finished = true;
        drained.notify_all();
    }
};

LogQueue::LogQueue(std::function<void(const std::string&)> sink, size_t capacity)
    : shared_(std::make_shared<Shared>()) {
    shared_->sink = std::move(sink);
    shared_->capacity = capacity;
    // The thread owns a share of the state, so it may outlive this object when its sink blocks.
    writer_ = std::thread([shared = shared_] { shared->run(); });
}

LogQueue::~LogQueue() {
    bool finished = false;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->stopping = true;
        shared_->wake.notify_all();
        finished = shared_->drained.wait_for(lock, std::chrono::seconds(1),
                                             [this] { return shared_->finished; });
    }
    if (finished) {
        writer_.join();
    } else {
        writer_.detach();  // blocked in a sink that is not read: left behind
    }
}

void LogQueue::push(std::string line) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping) return;
        if (shared_->lines.size() >= shared_->capacity) {
            ++shared_->droppedSinceReport;
            ++shared_->droppedTotal;
            return;
        }
        shared_->lines.push_back(std::move(line));
    }
    shared_->wake.notify_one();
}

uint64_t LogQueue::dropped() const {
    return shared_->droppedTotal;
}

std::string logSafe(std::string_view text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < limit; ++i) {
        // Unsigned, so that a byte such as 0xe9 prints as \xe9 and not as a sign-extended negative
        // number. "a b" becomes "a\x20b".
        auto c = static_cast<unsigned char>(text[i]);
        if (c > 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (text.size() > limit) out += "...";
    return out;
}

}  // namespace tpserver
