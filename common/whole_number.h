#pragma once

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace cmdline {

// The highest round a run may start at.
constexpr int kMaxRound = 100000;

// True when all of `text` is a whole number in the range of a long, then in `out`.
inline bool isWholeNumber(std::string_view text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// True when `text` is a whole number from `low` to `high`, then in `out`.
template <class Int>
bool isWholeNumberIn(std::string_view text, long low, long high, Int& out) {
    long n = 0;
    if (!isWholeNumber(text, n) || n < low || n > high) return false;
    out = Int(n);
    return true;
}

// The play mode of a run: 1 stage, 2 unlimited.
template <class Int>
bool isPlayMode(std::string_view text, Int& out) {
    return isWholeNumberIn(text, 1, 2, out);
}

// A round a run may start at.
template <class Int>
bool isRound(std::string_view text, Int& out) {
    return isWholeNumberIn(text, 1, kMaxRound, out);
}

// Reads `text` as a whole number into `out`; on failure, why, naming `option`: it is no whole
// number, or one too large for the range.
inline std::string readWholeNumber(const std::string& option, std::string_view text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    if (ec == std::errc::result_out_of_range && ptr == end)
        return option + " is out of range (" + std::to_string(std::numeric_limits<long>::min()) +
               " to " + std::to_string(std::numeric_limits<long>::max()) + ")";
    if (ec != std::errc() || ptr != end || text.empty()) return option + " needs a whole number";
    return {};
}

}  // namespace cmdline
