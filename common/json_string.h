#pragma once

#include <string>
#include <string_view>

namespace tpjson {

// A JSON string of `text`, quotes included, always well-formed UTF-8: each byte of `text` that is
// not part of a well-formed sequence is written as U+FFFD. Every string of the state dumps is
// written with it.
std::string jsonString(std::string_view text);

}  // namespace tpjson
