#include "json.h"

#include <charconv>
#include <cmath>

namespace headless {

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    // The shortest text that reads back as the same double.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "null";
}

}  // namespace headless

namespace headless {

JsonObject& JsonObject::raw(std::string_view name, std::string_view json) {
    if (body_.size() > 1) body_ += ',';
    body_ += jsonString(name);
    body_ += ':';
    body_ += json;
    return *this;
}

}  // namespace headless
