/*
 * Turns a row's flags into percents and draws a street kind from such percents, so fillPercents()
 * has to run again after the flags change.
 */
#include "app/BalanceValue.h"

#include <cstdlib>

namespace {

// The share of each enabled kind 1 to 7, by how many of them are enabled.
constexpr int kSharePerKind[BalanceValue::kKinds] = {0, 20, 12, 10, 8, 7, 7, 8};

}  // namespace

int BalanceValue::enabledKinds() const {
    int n = 0;
    for (int k = 1; k < kKinds; ++k)
        if (streetFlags[k] == "1") ++n;
    return n;
}

void BalanceValue::fillPercents() {
    int n = enabledKinds();
    // With three kinds enabled the share is 10, so kind 0 keeps 100 - 3 * 10 = 70.
    int share = kSharePerKind[n];
    for (int k = 1; k < kKinds; ++k)
        streetPercents[k] = streetFlags[k] == "1" ? std::to_string(share) : "0";
    streetPercents[0] = std::to_string(100 - n * share);
}

int BalanceValue::pickKindIndex(const Column& percents, int r) {
    int sum = 0;
    for (int k = 1; k < kKinds; ++k) {
        int before = sum;
        sum += std::atoi(percents[k].c_str());
        // With percents 12 and 12 for kinds 1 and 2, r = 11 gives 1, r = 12 gives 2 and r = 24
        // falls through to 0. A kind at 0 percent leaves the sum unchanged and cannot match.
        if (before < r + 1 && sum >= r + 1) return k;
    }
    return 0;
}

int BalanceValue::drawKindIndex(const Column& percents) {
    return pickKindIndex(percents, static_cast<int>(lrand48() % 100));
}
