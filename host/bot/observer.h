#pragma once

#include <map>
#include <utility>

#include "world.h"

class MainGame;
class StreetDescription;

namespace bot {

// Turns what the round shows into the bot's picture of the field: the rows on screen with their
// hazards where they are now, and how they will move, judged from how they moved in the frames
// seen before (a sliding row's speed, a stone's drift, a teleport beacon's charge, a line-boom
// row's scanners, a trap's jaws). Call it every frame of a round, so its memory stays current.
class Observer {
  public:
    const World& look(MainGame& game);

  private:
    // A group of a teleport or wander row: its row and index.
    using GroupKey = std::pair<int, int>;
    struct SlideMemory {
        float streetX = 0;
        float vx = 0;
        bool speedKnown = false;
        long seenAt = -2;
    };
    struct DriftMemory {
        double x = 0;
        double speed = 0;
        int dir = 0;
        long seenAt = -2;
    };
    struct ChargeMemory {
        int next = 0;  // the beacon's charge frame that the next frame processes
        long seenAt = -2;
    };
    struct BeamMemory {
        bool known = false;
        int phase = 0;  // when known, as of frame phaseAt
        long phaseAt = 0;
        int reading = -1;  // the scanner's sweep in the last frame, -1 when faded
        bool booming = false;
        long seenAt = -2;
    };
    struct TrapMemory {
        long shutSince = -1;  // frame the jaws were first seen shut; -1 while not shut
    };
    struct MeteorMemory {
        float x = 0;
        float vx = 0;
        long seenAt = -2;
    };

    void forget();
    // Under the Blind item only a small window round the shuttle shows.
    bool sees(float x, float y) const;
    bool seesRow(int row) const;
    // What the window does not show comes from the picture taken before the cover came.
    void recallHidden();
    void lookAtOriginal(int row, const StreetDescription& street);
    void lookAtDoor(int row, const StreetDescription& street);
    void lookAtCrashBrick(int row, const StreetDescription& street);
    void lookAtLineBoom(int row, const StreetDescription& street);
    void lookAtTrap(int row, const StreetDescription& street);
    void lookAtTeleport(int row, const StreetDescription& street);
    void lookAtSpeed(int row, const StreetDescription& street);
    void lookAtWander(int row, const StreetDescription& street);

    MainGame* game_ = nullptr;
    long now_ = 0;  // frames seen in this round
    int createHeight_ = 0;
    int stopFrames_ = 0;  // what is left of the Stop item
    int itemCount_ = 0;
    bool blind_ = false;
    float eyeX_ = 0, eyeY_ = 0;  // the shuttle's centre
    World world_;
    World memory_;  // the last picture seen without the cover
    long memoryAt_ = 0;
    std::map<int, SlideMemory> slides_;
    std::map<GroupKey, DriftMemory> drifts_;
    std::map<GroupKey, ChargeMemory> charges_;
    std::map<int, BeamMemory> beamMemory_;
    std::map<int, TrapMemory> trapMemory_;
    std::map<int, MeteorMemory> meteorMemory_;
};

}  // namespace bot
