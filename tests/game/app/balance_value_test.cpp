/*
 * Checks how a draw from 0 to 99 picks a street kind from a column of eight percentages, with
 * chosen draws and with draws from lrand48.
 */
#include "app/BalanceValue.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

BalanceValue::Column column(std::initializer_list<int> values) {
    BalanceValue::Column c;
    size_t i = 0;
    for (int v : values) c[i++] = std::to_string(v);
    return c;
}

TEST(BalanceValuePick, DrawsLandOnTheKindWhoseRunningSumReachesThem) {
    struct Case {
        BalanceValue::Column percents;
        int r;
        int kind;
    };
    const auto doors = column({80, 20, 0, 0, 0, 0, 0, 0});
    const auto crash = column({80, 0, 20, 0, 0, 0, 0, 0});
    const auto all = column({44, 8, 8, 8, 8, 8, 8, 8});
    const auto none = column({100, 0, 0, 0, 0, 0, 0, 0});
    // Sums start at kind 1, and kind 0 takes what is left. In the last mixed column draw 7 gives
    // kind 1, 8 kind 2, 55 kind 7 and 56 kind 0.
    const Case cases[] = {
        {doors, 0, 1},  {doors, 19, 1}, {doors, 20, 0}, {doors, 99, 0}, {crash, 0, 2},
        {crash, 19, 2}, {crash, 20, 0}, {all, 7, 1},    {all, 8, 2},    {all, 55, 7},
        {all, 56, 0},   {none, 0, 0},   {none, 99, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BalanceValue::pickKindIndex(c.percents, c.r), c.kind) << "r " << c.r;
}

TEST(BalanceValuePick, DrawUsesTheProcessGeneratorModulo100) {
    const auto all = column({44, 8, 8, 8, 8, 8, 8, 8});
    srand48(99);
    int expected[20];
    for (int& e : expected) e = BalanceValue::pickKindIndex(all, int(lrand48() % 100));
    // The same seed replays the same numbers, so each draw must use exactly one.
    srand48(99);
    for (int e : expected) EXPECT_EQ(BalanceValue::drawKindIndex(all), e);
}

}  // namespace
