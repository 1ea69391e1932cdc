#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace headless {

// The escaped form of texts that a script line holds whole ("type", "compose", "answer-to",
// "preset ... text"): a backslash starts "\\", "\n", "\r", "\t" or "\xNN" (two hex digits, any
// byte); every other byte stands for itself. escapeScriptText writes every control character,
// every byte that is not well-formed UTF-8 and a space at either end escaped, so the line
// survives editors and mail.
std::string escapeScriptText(std::string_view text);
// The text an escaped form stands for; none when a backslash starts no known escape.
std::optional<std::string> unescapeScriptText(std::string_view escaped);

}  // namespace headless
