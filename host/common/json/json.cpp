#include "json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/utf8.h"

namespace headless {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : eng::text::sanitizeUtf8(text)) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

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
