#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "engine/geometry.h"

// What a street holds, told by the street itself, for readers outside the field (the runner's
// dump, the autopilot) so that they need not know the kinds' classes. Entries come in the
// street's own order. Kept entries are the street's state; shown entries are what its sprites
// show at the moment (where a jaw or a scanner is, how far a glow has grown), which only the
// autopilot reads, the way a player sees them. A list entry holds the street's obstacles or
// groups, each described the same way. A description is read at once: its names are literals
// and its texts point into the street, so that the autopilot's description of every frame
// costs no copies.
class StreetDescription {
  public:
    using List = std::vector<StreetDescription>;
    using Value = std::variant<bool, int, double, eng::Vec2, eng::Rect, std::string_view, List>;
    struct Entry {
        std::string_view name;
        Value value;
        bool kept = true;
    };

    StreetDescription& keep(std::string_view name, Value value);
    StreetDescription& show(std::string_view name, Value value);

    const std::vector<Entry>& entries() const { return entries_; }
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // An int or double entry as a number; 0 when there is none.
    double number(std::string_view name) const;
    bool flag(std::string_view name) const;
    eng::Vec2 point(std::string_view name) const;
    eng::Rect rect(std::string_view name) const;
    // A list entry; empty when there is none.
    const List& list(std::string_view name) const;

  private:
    const Value* find(std::string_view name) const;

    std::vector<Entry> entries_;
};
