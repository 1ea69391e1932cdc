#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bot {

// One finished round as the bot saw it.
struct HitRecord {
    int kind = 0;  // street kind of the row whose hazard hit
    int code = 0;  // the hit code that kind gives
};

struct RoundOutcome {
    int mode = 0, round = 0;
    bool cleared = false;
    long frames = 0;               // frames from the round's first frame to its end
    int livesLost = 0, coins = 0;  // coins gained in the round
    long score = 0;                // the round's score
    std::vector<HitRecord> hits;   // every life-costing hit, in order
    std::string deathCause;        // "" when cleared, "hit" or "drill"
    HitRecord deathHit;            // the hit that took the last life (cause "hit")
};

class Player;

// Plays the game as a person would: it looks at what is on screen and answers with touches fed
// to the engine's touch dispatch. On the title it walks to the lobby of the store's play mode,
// in the lobby it presses start, and in a round it swipes its way up past the hazards, keeping
// ahead of the drill.
class Autopilot {
  public:
    Autopilot();
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Call once before every engine frame: looks at what is on screen and, when it decides,
    // feeds touches to the engine's touch dispatch (the same path as a finger). In the lobby it
    // presses start; on the title it walks to the lobby of the store's play mode.
    void beforeFrame();
    // Rounds that ended since the last call (moved out).
    std::vector<RoundOutcome> takeFinishedRounds();

  private:
    std::unique_ptr<Player> player_;
};

}  // namespace bot
