#pragma once

#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng {

class Node;

// A member callback of a node, taking the time since its previous call.
using Selector = void (Node::*)(float);
// What identifies a callback of a target: a member selector or a name given with a lambda.
using TimerKey = std::variant<Selector, std::string>;
using TickFunction = std::function<void(float)>;

inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

// Calls per-frame and interval callbacks. Interval callbacks keep their phase: elapsed time
// accumulates and the interval is subtracted when one fires, so at 60 fps a 0.05 s callback fires
// every third frame and a 0.07 s one on average every 4.2 frames. Targets are identified by
// address and not retained; a target unschedules everything before it dies (nodes do).
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A callback every `interval` seconds (0: every frame), `repeat` extra times after the
    // first (kRepeatForever: until unscheduled), the first after `delay` seconds when given.
    // Scheduling an existing key again only changes its interval.
    void schedule(const void* target, TimerKey key, TickFunction fn, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void unschedule(const void* target, const TimerKey& key);
    bool isScheduled(const void* target, const TimerKey& key) const;

    // The per-frame update of a target; lower priorities run first, all before interval callbacks.
    void scheduleUpdate(const void* target, int priority, TickFunction fn, bool paused = false);
    void unscheduleUpdate(const void* target);

    void unscheduleAll(const void* target);
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs one frame of callbacks. Changes made from inside a callback are safe; callbacks
    // scheduled during a tick first run in the next one.
    void tick(float dt);

    // Time tolerance under which an interval counts as elapsed (absorbs float steps of 1/60 s).
    static constexpr double kTolerance = 1e-4;

  private:
    struct Entry;
    struct TargetInfo;
    TargetInfo& info(const void* target);
    Entry* findTimer(const TargetInfo& info, const TimerKey& key) const;
    void kill(Entry& e);
    void compact();
    void runUpdates(float dt);
    void runTimers(float dt);

    std::unordered_map<const void*, std::unique_ptr<TargetInfo>> targets_;
    std::vector<std::shared_ptr<Entry>> updates_;  // sorted by priority, stable
    std::vector<std::shared_ptr<Entry>> timers_;   // in order of scheduling
    std::vector<std::shared_ptr<Entry>> pending_;  // scheduled during a tick
    bool ticking_ = false;
    bool dirty_ = false;
};

}  // namespace eng
