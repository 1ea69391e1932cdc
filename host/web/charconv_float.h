#pragma once
// The floating-point std::to_chars and std::from_chars, which emscripten's libc++ 14 lacks: the
// runner's dumps and scripts need them, with the same texts as on every other host. Included
// into every source of the web build; the definitions are in charconv_float.cpp.
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {
// The shortest text that reads back as `value`, fixed or scientific, whichever is shorter
// (fixed on a tie), as the standard asks.
to_chars_result to_chars(char* first, char* last, double value);
to_chars_result to_chars(char* first, char* last, float value);
// A decimal number in the general format (no leading '+', no hexadecimal); out of range leaves
// `value` alone.
from_chars_result from_chars(const char* first, const char* last, double& value);
from_chars_result from_chars(const char* first, const char* last, float& value);
}  // namespace std
#endif
