#pragma once

#include "engine/scene.h"
#include "finger.h"

class MyAlert;

namespace bot {

// The alert shown in or under `node`, if any.
MyAlert* alertOnScreen(eng::Node* node);
// True while the back key's exit question is open: it is the player's to answer.
bool exitQuestionOpen(eng::Scene* scene);

// Presses the buttons a player presses between rounds: on the title it turns the carousel to the
// play mode the store holds and taps it, in the lobby it taps start once the lobby waits for a
// choice, and it answers "ok" to any alert in the way. A tap is a touch down and, a frame later,
// the touch up at the same point.
class MenuPresser {
  public:
    explicit MenuPresser(Finger& finger) : finger_(finger) {}

    // True when it did something with the scene (it then owns the finger this frame).
    bool beforeFrame(eng::Scene* scene);

  private:
    // Frames to leave the screen alone after a tap, so it can react.
    static constexpr int kSettleFrames = 20;
    // After pressing start in unlimited play the lobby waits for the server; ask again after this.
    static constexpr int kRetryFrames = 120;

    bool pressAlert(eng::Scene* scene);
    bool pressTitle(eng::Scene* scene);
    bool pressLobby(eng::Scene* scene);
    void tap(eng::Vec2 at, int settle = kSettleFrames);

    Finger& finger_;
    int quietFrames_ = 0;
};

}  // namespace bot
