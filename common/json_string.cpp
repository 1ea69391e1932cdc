#include "json_string.h"

#include <nlohmann/json.hpp>

#include "engine/utf8.h"

namespace tpjson {

std::string jsonString(std::string_view text) {
    // Our own replacement first, one U+FFFD a stray byte; nlohmann-json's would fold a broken
    // sequence into one, and the dumps keep the count of bytes that were lost.
    return nlohmann::json(eng::text::sanitizeUtf8(text)).dump();
}

}  // namespace tpjson
