#pragma once

#include <array>
#include <string>

#include "engine/node.h"

// One row of a street-mix table, indexed by street-kind index 0 to 7 (0 original, 1 door,
// 2 crash brick, 3 speed, 4 line boom, 5 trap, 6 teleport, 7 wander), as decimal texts.
class BalanceValue : public eng::Node {
  public:
    static constexpr int kKinds = 8;
    using Column = std::array<std::string, kKinds>;

    // "1" where the kind may appear; index 0 is always "1".
    Column streetFlags;
    // Chance of each kind in percent; index 0 holds what the others leave.
    Column streetPercents;

    // The number of kinds 1 to 7 whose flag is "1".
    int enabledKinds() const;
    // Fills streetPercents from the flags: every enabled kind gets the share that belongs to
    // the number of enabled kinds, kind 0 the rest of 100.
    void fillPercents();

    // The kind index for a draw r in 0..99: walking the kinds 1 to 7, the first whose running
    // sum of percents reaches r + 1; kind 0 when none does.
    static int pickKindIndex(const Column& percents, int r);
    // pickKindIndex with r = lrand48() % 100.
    static int drawKindIndex(const Column& percents);
};
