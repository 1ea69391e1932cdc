#pragma once

#include <iterator>
#include <random>

namespace headless::soak {

// A whole number from `low` to `high`, both included.
inline int uniform(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}
inline float uniformF(std::mt19937& rng, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(rng);
}
// True once in `n` on average.
inline bool chance(std::mt19937& rng, int n) {
    return uniform(rng, 1, n) == 1;
}
template <class T, size_t N>
const T& pick(std::mt19937& rng, const T (&items)[N]) {
    return items[uniform(rng, 0, int(N) - 1)];
}

}  // namespace headless::soak
