#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <span>
#include <unordered_map>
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
    // Hazard rows that can touch the shuttle's box.
    static constexpr float kRowReach = 40;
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

        // A hash of the state (not the bonus) for a search of `depth` more steps.
        uint64_t key(int depth, int extensions) const;
    };
    // Where the hazards of each row begin in a list kept in row order: slot i is the row
    // baseRow_ + 32 i.
    static constexpr int kRowSlots = 24;
    struct RowIndex {
        std::array<size_t, kRowSlots + 1> start{};
        template <class T>
        void build(const std::vector<T>& list, int baseRow);
    };
    // The hazards of `list` whose rows lie within reach of the shuttle between yLo and yHi.
    template <class T>
    std::span<const T> near(const std::vector<T>& list, const RowIndex& index, float yLo,
                            float yHi) const {
        // Slots of the rows from kRowReach below yLo to kRowReach above yHi.
        auto slot = [this](float y) {
            int s = int((y - float(baseRow_)) / kCell + 64) - 64;
            return s < 0 ? 0 : s > kRowSlots ? kRowSlots : s;
        };
        size_t from = index.start[size_t(slot(yLo - kRowReach))];
        size_t to = index.start[size_t(std::min(kRowSlots, slot(yHi + kRowReach) + 1))];
        return {list.data() + from, list.data() + std::max(from, to)};
    }

    // The best value reachable from s in `depth` more steps; sets *firstMove to the first.
    double search(const Sim& s, int depth, int extensions, int* firstMove);
    double explore(const Sim& s, int depth, int extensions, int* firstMove);
    // The value of a plan ending in s, whose shuttle would be hit at frame standDeath when it
    // stayed (-1: not hit).
    double evaluate(const Sim& s, int standDeath);
    // Plays a move of (dx, dy) cells, or, with both 0, `waitFrames` frames of standing still.
    void play(Sim& s, int dx, int dy, int waitFrames) const;
    // One frame at the shuttle's cell corner (x, y): traps spring, items are taken, and a hit
    // or the drill ends the plan.
    void frame(Sim& s, float x, float y, float lastX, float lastY) const;
    Sim startOf(const World& world);
    // The row kind of a hazard touching the shuttle on its way from (x0, y0) to (x1, y1) in
    // frame k; 0 for none.
    int hitKind(const Sim& s, float x0, float y0, float x1, float y1, int k) const;
    double itemValue(int type, float y, int k) const;
    float drillAt(int k) const;
    bool trapShut(const Sim& s, size_t i, int k) const;
    int barrierIndex(int row) const;
    // Cells sideways from x to the nearest opening of door row `row`.
    int cellsToDoor(int row, float x) const;

    const World* w_ = nullptr;
    std::vector<float> progress_;  // distance covered after each frame of a move
    int barrierRows_[kMaxBarriers] = {};
    int baseRow_ = 0;
    RowIndex sliderRows_, wandererRows_, teleporterRows_, meteorRows_;
    std::unordered_map<uint64_t, double> seen_;
};

}  // namespace bot
