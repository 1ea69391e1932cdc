/*
 * Collects log lines in a bounded list in memory and, unless echo is off, copies each to stderr.
 * Formatted messages are built first and then go through the same path as plain ones.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace eng::log {
namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool echo = true;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void line(const std::string& text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // A host that never reads the lines (the desktop program) must not grow without end.
    if (s.lines.size() >= kMaxLines)
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 10);
    s.lines.push_back(text);
    // Printed under the lock, so the output has the same order as the stored lines.
    if (s.echo) std::fprintf(stderr, "%s\n", text.c_str());
}

void linef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // A va_list can be walked only once, so the measuring pass gets a copy.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // For "abc" n is 3 and the size passed is 4; the closing NUL lands on the string's own
    // terminator.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    line(text);
}

const std::vector<std::string>& lines() {
    return state().lines;
}

std::vector<std::string> takeLines() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.lines, {});
}

void clear() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void setEcho(bool toStderr) {
    state().echo = toStderr;
}

}  // namespace eng::log
