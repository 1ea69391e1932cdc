#pragma once

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace headless {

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

}  // namespace headless
