/*
 * Stores named values in the order they are added and finds them again by a linear scan. The typed
 * readers share that lookup and fall back to zero, false or an empty value, both when the name is
 * absent and when it holds another type.
 */
#include "field/StreetDescription.h"

StreetDescription& StreetDescription::keep(std::string_view name, Value value) {
    entries_.push_back({name, std::move(value), true});
    return *this;
}

StreetDescription& StreetDescription::show(std::string_view name, Value value) {
    entries_.push_back({name, std::move(value), false});
    return *this;
}

const StreetDescription::Value* StreetDescription::find(std::string_view name) const {
    // Adding never checks for duplicates, so the first entry of a repeated name wins.
    for (const Entry& entry : entries_)
        if (entry.name == name) return &entry.value;
    return nullptr;
}

double StreetDescription::number(std::string_view name) const {
    const Value* value = find(name);
    if (!value) return 0;
    // An int entry widens to double; a bool entry reads as 0.
    if (auto* i = std::get_if<int>(value)) return *i;
    if (auto* d = std::get_if<double>(value)) return *d;
    return 0;
}

bool StreetDescription::flag(std::string_view name) const {
    const Value* value = find(name);
    auto* b = value ? std::get_if<bool>(value) : nullptr;
    return b && *b;
}

eng::Vec2 StreetDescription::point(std::string_view name) const {
    const Value* value = find(name);
    auto* p = value ? std::get_if<eng::Vec2>(value) : nullptr;
    return p ? *p : eng::Vec2();
}

eng::Rect StreetDescription::rect(std::string_view name) const {
    const Value* value = find(name);
    auto* r = value ? std::get_if<eng::Rect>(value) : nullptr;
    return r ? *r : eng::Rect();
}

const StreetDescription::List& StreetDescription::list(std::string_view name) const {
    // Static, because the caller receives a reference that must outlive this call.
    static const List kNone;
    const Value* value = find(name);
    auto* l = value ? std::get_if<List>(value) : nullptr;
    return l ? *l : kNone;
}
