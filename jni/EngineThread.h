#pragma once

#include <functional>

// The thread that runs the frames (the Java view's GL thread). Answers from the activity must
// arrive on it, because the game's objects are not locked; one that arrives on any other thread
// is held and delivered at the start of the next frame.
namespace engine_thread {

// Called from the frame entry points: this thread is the engine's.
void adopt();
bool isCurrent();
// Runs `work` now on the engine thread, otherwise before the next frame.
void run(std::function<void()> work);
// Runs what other threads handed over; called at the start of every frame.
void runHandedOver();

}  // namespace engine_thread
