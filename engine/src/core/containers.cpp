/*
 * Stores objects by string key or in a list, with lookups that report a missing entry instead of
 * failing.
 */
#include "engine/containers.h"

#include <algorithm>

namespace eng {

void Dictionary::set(const std::string& key, Ref* value) {
    // Null is never stored, so a null from get means that the key is absent.
    if (!value) {
        members_.erase(key);
        return;
    }
    members_[key] = value;
}

Ref* Dictionary::get(const std::string& key) const {
    auto it = members_.find(key);
    return it == members_.end() ? nullptr : it->second.get();
}

bool Dictionary::remove(const std::string& key) {
    return members_.erase(key) > 0;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> keys;
    keys.reserve(members_.size());
    for (const auto& entry : members_) keys.push_back(entry.first);
    return keys;
}

bool Array::remove(Ref* value) {
    auto it = std::find(members_.begin(), members_.end(), value);
    if (it == members_.end()) return false;
    // Only the first match goes; duplicates of the value stay in the list.
    members_.erase(it);
    return true;
}

void Array::removeAt(size_t index) {
    // An index past the end is ignored.
    if (index < members_.size()) members_.erase(members_.begin() + std::ptrdiff_t(index));
}

bool Array::contains(Ref* value) const {
    return std::find(members_.begin(), members_.end(), value) != members_.end();
}

}  // namespace eng
