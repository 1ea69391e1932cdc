#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "world.h"

namespace bot {

// What to do now: a one-cell move (direction bits of the way the shuttle should go, before any
// reversal), or nothing this frame.
struct Choice {
    int move = 0;  // 0: wait
    double value = 0;
};

// A short search over the next few moves (the eight directions and short waits), each played
// forward frame by frame against the hazards' predicted motion: hits, the drill, items, doors
// and traps that refuse a move, crash bricks that bounce the shuttle back. The best sequence's
// first step is the choice.
class Planner {
  public:
    Choice choose(const World& world);
    // The row kind of the hazard touching the shuttle now, 0 for none.
    int touching(const World& world);

  private:
    static constexpr int kMaxTraps = 8;
    static constexpr int kMaxBarriers = 4;
    // The shuttle on its way through the plan.
    struct Sim {
        int k = 0;  // frames from now
        float x = 0, y = 0;
        std::array<int, kMaxTraps> shutFrom{}, openAt{};
        std::array<int, kMaxBarriers> life{};
        uint64_t taken = 0;  // items touched
        double bonus = 0;
        int deadAt = -1;  // frame of a hit or the drill's catch; -1 while alive
        bool docked = false;
    };

    double search(const Sim& s, int depth, int* firstMove);
    double evaluate(const Sim& s);
    // Plays a move of (dx, dy) cells, or, with both 0, `waitFrames` frames of standing still.
    void play(Sim& s, int dx, int dy, int waitFrames) const;
    // One frame at the shuttle's cell corner (x, y): traps spring, items are taken, and a hit
    // or the drill ends the plan.
    void frame(Sim& s, float x, float y, float lastX, float lastY) const;
    Sim startOf(const World& world);
    // The row kind of a hazard touching the shuttle at (x, y) in frame k; 0 for none.
    int hitKind(const Sim& s, float x, float y, int k) const;
    double itemValue(int type, float y, int k) const;
    float drillAt(int k) const;
    bool trapShut(const Sim& s, size_t i, int k) const;
    int barrierIndex(int row) const;
    // Cells sideways from x to the nearest opening of door row `row`.
    int cellsToDoor(int row, float x) const;

    const World* w_ = nullptr;
    std::vector<float> progress_;  // distance covered after each frame of a move
    int barrierRows_[kMaxBarriers] = {};
};

}  // namespace bot
