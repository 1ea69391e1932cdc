#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// The platform log. Every line also goes to standard error unless quiet; tests and the headless
// runner read the captured lines.
namespace log {

// At most this many lines are kept between takes; the oldest go first.
inline constexpr size_t kMaxLines = 10000;

void line(const std::string& text);
// printf-style convenience for the fixed debug texts the game writes.
void linef(const char* format, ...) __attribute__((format(printf, 1, 2)));

const std::vector<std::string>& lines();
// Returns the lines logged since the previous call and forgets them.
std::vector<std::string> takeLines();
void clear();
void setEcho(bool toStderr);

}  // namespace log
}  // namespace eng
