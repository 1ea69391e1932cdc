#pragma once

#include <bitset>
#include <climits>
#include <map>
#include <vector>

namespace bot {

// Frames ahead that the bot's picture of the field reaches.
inline constexpr int kHorizon = 160;
inline constexpr int kCell = 32;

// An axis-aligned box in field coordinates; boxes that merely touch overlap, as in the game.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Box& o) const {
        return !(x + w < o.x || o.x + o.w < x || y + h < o.y || o.y + o.h < y);
    }
    Box grown(float dx, float dy) const { return {x - dx, y - dy, w + 2 * dx, h + 2 * dy}; }
};

// Street kinds as the bot tells them apart on screen.
enum RowKind : int {
    kRowEmpty = 0,
    kRowOriginal = 1,
    kRowDoor = 2,
    kRowLineBoom = 4,
    kRowTrap = 5,
    kRowTeleport = 6,
    kRowSpeed = 7,
    kRowCrashBrick = 8,
    kRowWander = 9,
    kRowStation = 99,
    kRowResting = 100,
};

// A stone, meteor or item box of a sliding row. Its hit box (already narrowed as the game
// narrows it) moves `vx` a frame, after standing still for `stillFrames` (the Stop item).
struct Slider {
    Box box;
    float vx = 0;
    float spread = 0;  // unknown speed: the box may widen this much a frame on each side
    int stillFrames = 0;
    int type = 0;  // 1 a stone, 101 to 110 an item, 199 the mystery box
    int row = 0;
    int id = 0;  // index among the items of the picture, for counting each once
};

// A stone drifting across its group of five cells, bouncing at the group's edges.
struct Wanderer {
    int row = 0;
    float base = 0;  // the hit box's left edge with the stone in the group's middle
    double x = 0;    // the stone's offset in its group, from minX to maxX
    double speed = 0, minX = 0, maxX = 0;
    int dir = 1;
    std::vector<float> left;  // index k: the box's left edge after k frames

    // Fills `left` from the stone's motion.
    void predict();
    // Moves the stone `frames` on.
    void advance(int frames);
};

// A teleport block. It sits in `blockX` until frame `jumpAt`, then in `beaconX`; whatever
// comes later is unknown, so then every cell of the group counts.
struct Teleporter {
    int row = 0;
    float groupLeft = 0;  // field x of the group's first cell
    float blockX = 0, beaconX = 0;
    int jumpAt = 0;
    int knownUntil = 0;  // from this frame on the block may be in any cell of the group
};

// The speed street's meteor: its hit box's x now, moving `vx` a frame, wrapping round 500
// beyond the shuttle to 550 on the other side.
struct Meteor {
    int row = 0;
    Box box;
    float vx = 0;
    float wrapAt = 0;    // the box's x beyond which it wraps
    float wrapSpan = 0;  // how far back a wrap takes it
};

// A line-boom row: the frames in which it booms (conservatively, when its phase is not known).
struct Beam {
    int row = 0;
    std::bitset<kHorizon> booming;
};

// A trap row. Shut from `shutFrom` to `openAt`; an open trap springs when the shuttle reaches
// its row and is shut 21 frames later.
struct Trap {
    int row = 0;
    int shutFrom = INT_MAX;
    int openAt = INT_MAX;
};

// What the bot makes of the round on screen now. Rows are field y of streets; frames count
// from now (0) on.
struct World {
    float x = 0, y = 0;  // the shuttle's cell corner
    double speed = 3.2;  // units a frame while moving
    int hitWidth = 32, hitHeight = 32;
    int brickPower = 1;
    int swipeFactor = 1;     // -1 when the next move goes against the swipe (Reverse, reverse line)
    int reverseEffect = 1;   // -1 while Reverse runs
    int protectedUntil = 0;  // hits do nothing before this frame (Super, the grace after a hit)
    float drillLine = -1e9f;
    float drillRate = 2.0f / 3.0f;  // units a frame
    bool stopRunning = false;
    std::map<int, int> rows;  // row -> RowKind; rows without a street are empty
    std::vector<int> reverseRows;
    std::map<int, std::vector<float>> walls;  // door rows: x of every walled cell
    std::map<int, int> barriers;              // crash-brick rows: life left
    std::vector<Slider> sliders;
    std::vector<Wanderer> wanderers;
    std::vector<Teleporter> teleporters;
    std::vector<Meteor> meteors;
    std::vector<Beam> beams;
    std::vector<Trap> traps;

    int kindOf(int row) const {
        auto it = rows.find(row);
        return it == rows.end() ? kRowEmpty : it->second;
    }
    bool walled(int row, float cellX) const;
    bool reversed(int row) const;
    // The field as it will be `frames` later, from the motion known now; what the picture
    // cannot tell counts as dangerous.
    World advanced(int frames) const;
};

}  // namespace bot
