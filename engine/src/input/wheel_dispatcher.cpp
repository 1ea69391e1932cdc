/*
 * Offers each wheel event to the delegates by priority, lower numbers first and earlier
 * registrations first among equals, until one returns true to consume it.
 */
#include <algorithm>

#include "engine/input_tap.h"
#include "engine/wheel.h"

namespace eng {

void WheelDispatcher::add(WheelDelegate* delegate, int priority) {
    if (!delegate || has(delegate)) return;
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), priority,
                                [](int p, const Entry& e) { return p < e.priority; });
    entries_.insert(pos, {delegate, priority});
}

void WheelDispatcher::remove(const WheelDelegate* delegate) {
    std::erase_if(entries_, [delegate](const Entry& e) { return e.delegate == delegate; });
}

bool WheelDispatcher::has(const WheelDelegate* delegate) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [delegate](const Entry& e) { return e.delegate == delegate; });
}

bool WheelDispatcher::dispatch(const WheelEvent& event) {
    // The tap sees the event even while dispatching is disabled.
    if (InputTap* tap = inputTap()) tap->wheel(event);
    if (!enabled_) return false;
    // Offer the turn to those registered when it came, skipping any removed meanwhile.
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
        // Only compares pointers, so it may be asked about a delegate that an earlier one removed
        // and destroyed. keep then holds the object through the call.
        if (!has(e.delegate)) continue;
        Ptr<Ref> keep(e.delegate->wheelDelegateObject());
        if (e.delegate->wheelScrolled(event)) return true;
    }
    return false;
}

}  // namespace eng
