#pragma once

#include <cstddef>
#include <string>

// The longest nickname the score server takes, in UTF-16 code units.
inline constexpr size_t kNicknameUnits = 8;

// `text` repaired (malformed UTF-8 becomes U+FFFD) and cut to its first 8 UTF-16 code units; a
// surrogate pair that does not fit whole is dropped.
std::string cutNickname(const std::string& text);
