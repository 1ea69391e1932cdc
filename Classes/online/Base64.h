#pragma once

#include <cstddef>
#include <string>

// Base64 with the standard alphabet (A-Z a-z 0-9 + /), "=" filling the last group, no line breaks.

// `count` bytes from `bytes` as Base64 text; 0 bytes give the empty text.
std::string base64_encode(const unsigned char* bytes, size_t count);

// The bytes of `text`, read up to its end, its first "=" or its first character outside the
// alphabet, whichever comes first. A last partial group of 2 or 3 characters gives 1 or 2 bytes
// (a lone last character gives none).
std::string base64_decode(const std::string& text);

// Whether `text` is exactly what base64_encode gives for some bytes: groups of 4 characters of
// the alphabet, "=" only filling the last group. A receiver that must refuse damaged text checks
// this before decoding.
bool base64_isCanonical(const std::string& text);
