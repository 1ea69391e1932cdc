/*
 * Runs work at once on the adopted thread and otherwise queues it under gMutex until runHandedOver
 * takes it, in order of arrival. Before the first adopt no running thread matches gEngineThread,
 * so all work is queued.
 */
#include "EngineThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace engine_thread {
namespace {

std::atomic<std::thread::id> gEngineThread{};
std::mutex gMutex;
std::vector<std::function<void()>> gHandedOver;

}  // namespace

void adopt() {
    gEngineThread = std::this_thread::get_id();
}

bool isCurrent() {
    return gEngineThread.load() == std::this_thread::get_id();
}

void run(std::function<void()> work) {
    if (isCurrent()) {
        work();
        return;
    }
    eng::log::line(
        "jni: an answer arrived off the engine thread; it is delivered with the next frame");
    std::lock_guard lock(gMutex);
    gHandedOver.push_back(std::move(work));
}

void runHandedOver() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(gMutex);
        // Swapping empties the queue in one step, and the lock is released before the work runs,
        // so other threads can keep queuing; what they add waits for the next call.
        work.swap(gHandedOver);
    }
    for (auto& w : work) w();
}

}  // namespace engine_thread
