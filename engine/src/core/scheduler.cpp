/*
 * Runs per-frame updates and interval timers for targets known only by address. Each entry is
 * listed twice: in updates_ (sorted by priority) or timers_, which tick walks, and in the target's
 * TargetInfo, which serves lookup, pausing and removal. During a tick the two run lists stay as
 * they are: new entries wait in pending_, removed ones are only marked dead, and compact settles
 * both when the tick is over. Outside a tick a removal compacts at once.
 */
#include "engine/scheduler.h"

#include <algorithm>

namespace eng {

struct Scheduler::TargetInfo {
    // Covers the target's update and all its timers together.
    bool paused = false;
    std::shared_ptr<Entry> update;
    std::vector<std::shared_ptr<Entry>> timers;
};

struct Scheduler::Entry {
    const void* target = nullptr;
    // Points at an info held through a unique_ptr in targets_, so it does not move when the map
    // grows; compact drops an info only when none of its entries is left.
    TargetInfo* owner = nullptr;
    TimerKey key;
    TickFunction fn;
    bool isUpdate = false;
    int priority = 0;
    double interval = 0;
    double elapsed = 0;
    double delay = 0;
    bool waitingForDelay = false;
    // Compared with fired before fired is raised, so it counts the calls after the first: repeat 2
    // gives three calls, repeat 0 gives one.
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;
    bool dead = false;
};

namespace {

// A target whose entries are all dead is new again (its address may belong to a new object).
template <class Info>
bool hasLiveEntries(const Info& ti) {
    if (ti.update && !ti.update->dead) return true;
    for (const auto& e : ti.timers)
        if (!e->dead) return true;
    return false;
}

}  // namespace

// Defined here, where TargetInfo is complete, because destroying the unique_ptrs in targets_ needs
// the full type.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetInfo& Scheduler::info(const void* target) {
    auto& slot = targets_[target];
    if (!slot) slot = std::make_unique<TargetInfo>();
    return *slot;
}

// Skips dead entries, so a key removed during a tick can be scheduled again within that tick.
Scheduler::Entry* Scheduler::findTimer(const TargetInfo& ti, const TimerKey& key) const {
    for (const auto& e : ti.timers)
        if (!e->dead && e->key == key) return e.get();
    return nullptr;
}

void Scheduler::schedule(const void* target, TimerKey key, TickFunction fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    TargetInfo& ti = info(target);
    // For a live key only the interval changes; the new function, repeat, delay and paused are
    // dropped.
    if (Entry* existing = findTimer(ti, key)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    // A target with live entries keeps its pause state, so paused counts only for the first of
    // them.
    if (!hasLiveEntries(ti)) ti.paused = paused;
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->owner = &ti;
    e->key = std::move(key);
    e->fn = std::move(fn);
    e->interval = std::max(0.0f, interval);
    e->repeat = repeat;
    e->delay = delay;
    e->waitingForDelay = delay > 0;
    ti.timers.push_back(e);
    (ticking_ ? pending_ : timers_).push_back(std::move(e));
}

void Scheduler::unschedule(const void* target, const TimerKey& key) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    if (Entry* e = findTimer(*it->second, key)) kill(*e);
}

bool Scheduler::isScheduled(const void* target, const TimerKey& key) const {
    auto it = targets_.find(target);
    return it != targets_.end() && findTimer(*it->second, key) != nullptr;
}

void Scheduler::scheduleUpdate(const void* target, int priority, TickFunction fn, bool paused) {
    TargetInfo& ti = info(target);
    // One live update per target: a new priority takes effect only after unscheduleUpdate.
    if (ti.update && !ti.update->dead) return;
    if (!hasLiveEntries(ti)) ti.paused = paused;
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->owner = &ti;
    e->fn = std::move(fn);
    e->isUpdate = true;
    e->priority = priority;
    ti.update = e;
    if (ticking_) {
        pending_.push_back(std::move(e));
    } else {
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                    [](int p, const auto& u) { return p < u->priority; });
        updates_.insert(pos, std::move(e));
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second->update) kill(*it->second->update);
}

void Scheduler::unscheduleAll(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // Mark first and compact once: compacting may drop the target's entries (and its info).
    TargetInfo& ti = *it->second;
    if (ti.update) ti.update->dead = true;
    // Reaches entries still waiting in pending_ as well, since the info lists them too.
    for (auto& e : ti.timers) e->dead = true;
    dirty_ = true;
    if (!ticking_) compact();
}

// Leaves no trace for a target without entries, so such a target has to be scheduled with paused
// set.
void Scheduler::pauseTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second->paused;
}

// Outside a tick compact may free the entry, so callers must not touch e afterwards.
void Scheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    dirty_ = true;
    if (!ticking_) compact();
}

void Scheduler::compact() {
    // Merged before the sweep, so an entry both added and removed during one tick goes in here and
    // out again below.
    for (auto& e : pending_) {
        if (e->isUpdate) {
            auto pos = std::upper_bound(updates_.begin(), updates_.end(), e->priority,
                                        [](int p, const auto& u) { return p < u->priority; });
            updates_.insert(pos, e);
        } else {
            timers_.push_back(e);
        }
    }
    pending_.clear();
    if (!dirty_) return;
    dirty_ = false;
    auto isDead = [](const auto& e) { return e->dead; };
    std::erase_if(updates_, isDead);
    std::erase_if(timers_, isDead);
    for (auto it = targets_.begin(); it != targets_.end();) {
        TargetInfo& ti = *it->second;
        if (ti.update && ti.update->dead) ti.update.reset();
        std::erase_if(ti.timers, isDead);
        if (!ti.update && ti.timers.empty())
            it = targets_.erase(it);
        else
            ++it;
    }
}

void Scheduler::runUpdates(float dt) {
    // Index loop: entries scheduled meanwhile wait in pending_, so the vector does not move.
    for (size_t i = 0; i < updates_.size(); ++i) {
        Entry& e = *updates_[i];
        if (!e.dead && !e.owner->paused) e.fn(dt);
    }
}

void Scheduler::runTimers(float dt) {
    // As in runUpdates: while ticking nothing is added to or removed from timers_ (a killed
    // entry is only marked), so the entry outlives its callback without a reference of its own.
    for (size_t i = 0; i < timers_.size(); ++i) {
        Entry& e = *timers_[i];
        if (e.dead || e.owner->paused) continue;
        // Paused targets never get here, so paused time counts towards neither delay nor interval.
        e.elapsed += dt;
        if (e.waitingForDelay) {
            // The first call comes when the delay is over and the rest carries on: delay 1 with
            // ticks of 0.4 fires on the third tick, at 1.2, and leaves 0.2 towards the interval.
            // The tolerance absorbs rounding in the summed dt.
            if (e.elapsed + kTolerance < e.delay) continue;
            e.elapsed -= e.delay;
            e.waitingForDelay = false;
            e.fn(static_cast<float>(e.delay));
            if (e.dead) continue;
            if (e.fired++ >= e.repeat) {
                kill(e);
                continue;
            }
        }
        if (e.interval == 0) {
            e.elapsed = 0;
            e.fn(dt);
            if (!e.dead && e.fired++ >= e.repeat) kill(e);
            continue;
        }
        // Catches up after a long frame with one call per interval: interval 0.5 and dt 1.2 give
        // two calls of 0.5 and leave 0.2. dead and paused are asked again each round because the
        // callback may remove or pause its own target.
        while (!e.dead && !e.owner->paused && e.elapsed + kTolerance >= e.interval) {
            e.elapsed -= e.interval;
            e.fn(static_cast<float>(e.interval));
            if (!e.dead && e.fired++ >= e.repeat) kill(e);
        }
    }
}

// compact runs even if nothing was removed, because it also moves pending_ into the run lists.
// ticking_ is a flag, not a counter, so callbacks must not call tick.
void Scheduler::tick(float dt) {
    ticking_ = true;
    runUpdates(dt);
    runTimers(dt);
    ticking_ = false;
    compact();
}

}  // namespace eng
