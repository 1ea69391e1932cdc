#include "engine/notification_center.h"

#include <algorithm>

namespace eng {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

bool NotificationCenter::addObserver(const void* target, const std::string& name,
                                     Callback callback) {
    if (hasObserver(target, name)) return false;
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
    return true;
}

template <class Match>
void NotificationCenter::removeWhere(Match match) {
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& observer) {
        if (!match(*observer)) return false;
        // A post in progress may still hold it; the flag keeps that post from calling it.
        observer->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    removeWhere([&](const Observer& o) { return o.target == target && o.name == name; });
}

void NotificationCenter::removeAllObservers(const void* target) {
    removeWhere([&](const Observer& o) { return o.target == target; });
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    // A snapshot: callbacks may change the list, and the shared pointers keep a callback alive
    // while it runs even if it removes itself.
    std::vector<std::shared_ptr<Observer>> receivers;
    for (const auto& observer : observers_) {
        if (observer->name == name) receivers.push_back(observer);
    }
    for (const auto& observer : receivers) {
        if (!observer->removed && observer->callback) observer->callback(object);
    }
}

}  // namespace eng
