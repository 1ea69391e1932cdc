#pragma once

#include <vector>

#include "autopilot.h"

class MainGame;

namespace bot {

// Keeps the record of the round being played, from what the screen shows: the lives and coins on
// the HUD, the score, the drill, and how the round ends (the station reached, or the death).
class RoundWatch {
  public:
    // Call every frame with the play layer on screen (null outside a round). `hit` names the
    // hazard that touched the shuttle, used when the lives drop in this frame.
    void observe(MainGame* game, const HitRecord& hit);
    std::vector<RoundOutcome> takeFinished();

  private:
    void begin(MainGame* game);
    void finish(bool cleared, const std::string& cause);

    MainGame* game_ = nullptr;  // the round being recorded; null between rounds
    bool ended_ = false;        // its death was seen; waiting for the scene to leave
    RoundOutcome current_;
    int lives_ = 0;
    int coinsAtStart_ = 0;
    std::vector<RoundOutcome> finished_;
};

}  // namespace bot
