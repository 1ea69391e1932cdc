#pragma once

#include <array>

#include "engine/node.h"
#include "engine/ref.h"
#include "ship/ShuttleParent.h"

// Bits of `Pod::effectFlags`: the running timed item effects and the post-hit grace.
enum PodEffect : int {
    kPodSuper = 0x01,
    kPodSmall = 0x02,
    kPodReverse = 0x04,
    kPodBlind = 0x08,
    kPodSlow = 0x10,
    kPodStop = 0x20,
    kPodGrace = 0x40,
};

// Slots of `Pod::effectTimers`.
enum PodTimer : int {
    kPodTimerSuper = 0,
    kPodTimerBlind = 1,
    kPodTimerReverse = 2,
    kPodTimerSmall = 3,
    kPodTimerSlow = 4,
    kPodTimerStop = 5,
};

// The player's shuttle: which ship is flown and its stats, where it stands in the field, its hit
// box and its per-scene condition. It draws nothing; `createShuttleSprite` builds the ship's look.
// A node only to be reference counted; it is never placed in a scene.
class Pod : public eng::Node {
  public:
    static constexpr int kCell = 32;
    static constexpr int kSmallHitSize = 22;
    static constexpr int kTimerOff = 101;  // an effect timer that is not running
    static constexpr int kGraceEnd = 41;   // graceTicks at which the post-hit grace ends
    static constexpr int kShipCount = 7;

    Pod();

    // Takes ship `id` and sets speed, lives and brick power from its stats. For an unknown id
    // only `shipId` changes and `lives` returns to `baseLives`.
    void createShuttle(int id);
    // The base speed of ship `id` (that of ship 0 for unknown ids).
    static double getShuttleSp(int id);
    // No move under way, no effects, no grace, a full-size hit box at (0, 0). Ship and lives stay.
    void shuttleConditionReset();

    // The hit box, centred in the cell whose corner is `position`.
    eng::Rect getPodRect() const;
    // Moves the shuttle to the rectangle's origin.
    void setPodRect(const eng::Rect& rect);

    // A new look of the current ship, built and animating; the caller adds it to a scene.
    eng::Ptr<ShuttleParent> createShuttleSprite() const;

    // `position` below is the shuttle's place in the field; the node's own position is unused,
    // so it cannot be set by mistake.
    void setPosition(eng::Vec2) = delete;

    double moveProgress = 0.0;          // distance covered in the current one-cell move
    int moveTicks = 0;                  // movement ticks spent in the current move
    bool moving = false;                // a one-cell move is under way
    int queuedMove = 0;                 // direction bits of a swipe that came during a move
    int effectFlags = 0;                // PodEffect bits
    std::array<int, 6> effectTimers{};  // PodTimer slots; kTimerOff when not running
    int graceTicks = 0;                 // ticks since the last hit
    int shipId = 0;                     // 0 to 6
    double speed = 0.0;                 // current movement speed
    int baseLives = 0;
    int brickPower = 0;  // life taken off a crash brick by one bump
    int hitWidth = 0;
    int hitHeight = 0;
    int lives = 0;
    eng::Vec2 position;  // lower-left corner of the occupied cell, in field coordinates
};
