/*
 * Delivers touches in two stages: targeted handlers first, one touch at a time, then standard
 * handlers with whatever touches are left. Both lists are sorted by priority, lower numbers first.
 * While dispatching_ is above zero the lists are not restructured: additions collect in pending_,
 * removals only set dead, and the outermost dispatch applies both through flushPending when it
 * ends.
 */
#include <algorithm>

#include "engine/director.h"
#include "engine/input_tap.h"
#include "engine/touch.h"

namespace eng {

// Touches store view coordinates and convert on each call, so the result follows the director's
// current mapping.
Vec2 Touch::location() const {
    return Director::instance().viewToDesign(view_);
}
Vec2 Touch::previousLocation() const {
    return Director::instance().viewToDesign(previousView_);
}
Vec2 Touch::startLocation() const {
    return Director::instance().viewToDesign(startView_);
}

// One registration, with either standard or targeted set, never both.
struct TouchDispatcher::Handler {
    // The delegate's address as its interface type. Callers must pass that same pointer to
    // removeDelegate and hasDelegate, since another base of the same object can have another
    // address.
    const void* key = nullptr;
    StandardTouchDelegate* standard = nullptr;
    TargetedTouchDelegate* targeted = nullptr;
    int priority = 0;
    bool swallows = false;
    bool dead = false;
    // Touches whose touchBegan this handler accepted; only these reach its later callbacks. The
    // references last until the touch ends or is cancelled.
    std::vector<Ptr<Touch>> claimed;

    Ref* object() const {
        return standard ? standard->touchDelegateObject() : targeted->touchDelegateObject();
    }
    bool hasClaimed(const Touch* t) const {
        return std::any_of(claimed.begin(), claimed.end(), [t](const auto& c) { return c == t; });
    }
};

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::insert(std::shared_ptr<Handler> h) {
    auto& list = h->targeted ? targeted_ : standard_;
    // Goes behind handlers of equal priority, so among those the first added is served first.
    auto pos = std::upper_bound(list.begin(), list.end(), h->priority,
                                [](int p, const auto& other) { return p < other->priority; });
    list.insert(pos, std::move(h));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate || hasDelegate(delegate)) return;
    auto h = std::make_shared<Handler>();
    h->key = delegate;
    h->standard = delegate;
    h->priority = priority;
    if (dispatching_)
        pending_.push_back(std::move(h));
    else
        insert(std::move(h));
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallows) {
    if (!delegate || hasDelegate(delegate)) return;
    auto h = std::make_shared<Handler>();
    h->key = delegate;
    h->targeted = delegate;
    h->priority = priority;
    h->swallows = swallows;
    if (dispatching_)
        pending_.push_back(std::move(h));
    else
        insert(std::move(h));
}

// A handler removed during a dispatch is dead at once for hasDelegate, so the delegate can be
// added again straight away; it then waits in pending_ as a new handler without the old claims.
void TouchDispatcher::removeDelegate(const void* delegate) {
    auto mark = [&](auto& list) {
        for (auto& h : list)
            if (h->key == delegate) h->dead = true;
    };
    mark(targeted_);
    mark(standard_);
    std::erase_if(pending_, [&](const auto& h) { return h->key == delegate; });
    if (!dispatching_) flushPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : targeted_) h->dead = true;
    for (auto& h : standard_) h->dead = true;
    pending_.clear();
    if (!dispatching_) flushPending();
}

bool TouchDispatcher::hasDelegate(const void* delegate) const {
    auto live = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& h) { return !h->dead && h->key == delegate; });
    };
    return live(targeted_) || live(standard_) || live(pending_);
}

int TouchDispatcher::priorityOf(const void* delegate) const {
    for (const auto* list : {&targeted_, &standard_, &pending_})
        for (const auto& h : *list)
            if (!h->dead && h->key == delegate) return h->priority;
    // Also a valid priority, so only hasDelegate tells whether the delegate is registered.
    return 0;
}

void TouchDispatcher::flushPending() {
    auto isDead = [](const auto& h) { return h->dead; };
    std::erase_if(targeted_, isDead);
    std::erase_if(standard_, isDead);
    for (auto& h : pending_) insert(std::move(h));
    pending_.clear();
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchList& touches) {
    // The tap sees the touches even while dispatching is disabled.
    if (InputTap* tap = inputTap())
        for (const Touch* t : touches) tap->touch(phase, *t);
    if (!enabled_ || touches.empty()) return;
    // A count rather than a flag, because a delegate may start another dispatch; only the
    // outermost one may restructure the lists.
    ++dispatching_;
    // Keep the touches alive: a delegate may drop the last reference elsewhere.
    std::vector<Ptr<Touch>> held(touches.begin(), touches.end());
    // Shrinks as handlers swallow touches: if a swallowing handler claims the first of two, later
    // targeted handlers and the standard ones get only the second.
    TouchList remaining = touches;

    // Snapshots: handlers added meanwhile wait, removed ones are skipped via `dead`.
    auto targeted = targeted_;
    for (const auto& h : targeted) {
        if (remaining.empty()) break;
        for (auto it = remaining.begin(); it != remaining.end();) {
            // Asked for each touch, since the previous callback may have removed this handler.
            if (h->dead) break;
            Touch* t = *it;
            Ptr<Ref> keep(h->object());
            bool claimed = false;
            switch (phase) {
                case TouchPhase::Began:
                    claimed = h->targeted->touchBegan(t);
                    // A handler that removed itself in touchBegan records no claim, but the touch
                    // still counts as claimed for swallowing below.
                    if (claimed && !h->dead) h->claimed.emplace_back(t);
                    break;
                case TouchPhase::Moved:
                    if ((claimed = h->hasClaimed(t))) h->targeted->touchMoved(t);
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Cancelled:
                    if ((claimed = h->hasClaimed(t))) {
                        // The claim goes before the callback, so the handler no longer owns the
                        // touch while it runs; held keeps t alive.
                        std::erase_if(h->claimed, [t](const auto& c) { return c == t; });
                        if (phase == TouchPhase::Ended)
                            h->targeted->touchEnded(t);
                        else
                            h->targeted->touchCancelled(t);
                    }
                    break;
            }
            if (claimed && h->swallows)
                it = remaining.erase(it);
            else
                ++it;
        }
    }

    if (!remaining.empty()) {
        // Taken after the targeted stage and still without handlers added there, as those are in
        // pending_.
        auto standard = standard_;
        for (const auto& h : standard) {
            if (h->dead) continue;
            Ptr<Ref> keep(h->object());
            switch (phase) {
                case TouchPhase::Began:
                    h->standard->touchesBegan(remaining);
                    break;
                case TouchPhase::Moved:
                    h->standard->touchesMoved(remaining);
                    break;
                case TouchPhase::Ended:
                    h->standard->touchesEnded(remaining);
                    break;
                case TouchPhase::Cancelled:
                    h->standard->touchesCancelled(remaining);
                    break;
            }
        }
    }
    if (--dispatching_ == 0) flushPending();
}

}  // namespace eng
