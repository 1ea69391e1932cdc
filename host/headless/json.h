#pragma once

#include <string>
#include <string_view>

namespace headless {

// Minimal JSON writing: values are appended in order; the caller places commas and braces.
std::string jsonString(std::string_view text);
std::string jsonNumber(double value);

}  // namespace headless
