#pragma once

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/touch.h"

namespace bot {

// The bot's one finger on the screen. Every touch goes through the engine's touch dispatch, in
// design units converted to the view as a real finger's would be.
class Finger {
  public:
    // Touch ids well away from those the hosts give mice and fingers.
    static constexpr int kFirstId = 7000;

    bool isDown() const { return touch_ != nullptr; }
    void down(eng::Vec2 at);
    void moveTo(eng::Vec2 at);
    void up();
    // Where the finger went down.
    eng::Vec2 start() const { return start_; }

  private:
    void dispatch(eng::TouchPhase phase);

    eng::Ptr<eng::Touch> touch_;
    eng::Vec2 start_;
    int nextId_ = kFirstId;
};

}  // namespace bot
