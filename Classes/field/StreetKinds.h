#pragma once

// What the street kinds share: their numbers, what their rows are worth and the distances at
// which their content sleeps and wakes.

// Street kind numbers, shared by the whole game. A street is drawn at z = kind + 90.
enum StreetKind : int {
    kStreetOriginal = 1,
    kStreetDoor = 2,
    kStreetSpeedBuilt = 3,  // what a speed street is built with; from then on it carries 7
    kStreetLineBoom = 4,
    kStreetTrap = 5,
    kStreetTeleport = 6,
    kStreetSpeed = 7,
    kStreetCrashBrick = 8,
    kStreetWander = 9,
    kStreetSpaceStation = 99,
    kStreetResting = 100,
};

namespace street {

// The field's grid.
inline constexpr int kCell = 32;
inline constexpr float kHalfCell = 16;

// A row's points: perRound * round + base up to round 128, top beyond.
inline constexpr int kLastScoredRound = 128;
struct RowPoints {
    int perRound;
    int base;
    int top;
};
struct KindPoints {
    StreetKind kind;
    RowPoints points;
};
inline constexpr KindPoints kPointsByKind[] = {
    {kStreetOriginal, {1, 19, 148}},    // round + 19
    {kStreetDoor, {1, 29, 158}},        // round + 29
    {kStreetCrashBrick, {2, 38, 296}},  // 2 (round + 19)
    {kStreetLineBoom, {2, 48, 306}},    // 2 (round + 24)
    {kStreetSpeed, {2, 48, 306}},       // 2 (round + 24)
    {kStreetTeleport, {2, 58, 316}},    // 2 (round + 29)
    {kStreetTrap, {3, 57, 444}},       {kStreetWander, {3, 67, 454}},
};
// What a row of `kind` is worth in `round`; 0 for the kinds that do not score.
constexpr int rowPoints(StreetKind kind, int round) {
    for (const KindPoints& entry : kPointsByKind)
        if (entry.kind == kind) {
            const RowPoints& p = entry.points;
            return round <= kLastScoredRound ? p.perRound * round + p.base : p.top;
        }
    return 0;
}

// Every kind checks every 0.1 s whether its content is to sleep or wake.
inline constexpr float kScreenOutInterval = 0.1f;
// A row's content sleeps (leaves the drawing tree, stops) once the row lies more than 300 below
// the shuttle, and wakes once it is less than 200 below; rows 350 or more below are left as they
// are. Sideways, obstacles and bricks more than 300 from the shuttle sleep, and wake within 260.
inline constexpr float kSleepDepth = 300;
inline constexpr float kWakeDepth = 200;
inline constexpr float kIdleDepth = 350;
inline constexpr float kSleepReach = 300;
inline constexpr float kWakeReach = 260;

// A row's hazard strikes a shuttle whose row is less than 20 from it; its sounds play while the
// shuttle is within two rows.
inline constexpr float kHitRows = 20;
inline constexpr float kSoundRows = 65;

}  // namespace street
