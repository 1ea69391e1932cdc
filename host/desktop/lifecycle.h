#pragma once

#include <functional>

namespace desktop {

// The application's entry points for leaving the screen (focus lost, minimised) and coming
// back. By default they pause and resume the director and the music; the game's application
// object replaces them with its own.
struct Lifecycle {
    std::function<void()> didEnterBackground;
    std::function<void()> willEnterForeground;
};

Lifecycle& lifecycle();

}  // namespace desktop
