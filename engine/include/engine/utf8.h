#pragma once

#include <string>
#include <string_view>

namespace eng::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes UTF-8 into code points. Every byte that does not start a well-formed sequence (stray
// continuation bytes, overlong forms, surrogates, values above U+10FFFF, cut-off sequences)
// becomes one U+FFFD, so any input decodes and nothing is read past its end.
std::u32string decodeUtf8(std::string_view utf8);

// Decodes the well-formed sequence that starts at byte `at` of `utf8` into `c` and returns its
// length in bytes; returns 0 when the byte there does not start one.
size_t decodeUtf8At(std::string_view utf8, size_t at, char32_t& c);

void appendUtf8(std::string& out, char32_t c);

// The same text with every malformed byte replaced by U+FFFD: always well-formed UTF-8.
std::string sanitizeUtf8(std::string_view utf8);

// The byte length of the last character of a well-formed UTF-8 text (0 when it is empty).
size_t lastCharLength(std::string_view utf8);

// The value of a hexadecimal digit (either case), or -1 when `c` is none.
constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace eng::text
