#include "planner.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/TestProgramFunc.h"
#include "field/NormalCarNode.h"

namespace bot {
namespace {

constexpr int kDepth = 3;
// Moves a plan may add when it ends somewhere unsafe to stand.
constexpr int kExtensions = 2;
constexpr int kWaits[] = {3, 8};
constexpr int kMoves[8][2] = {{0, 1}, {1, 1}, {-1, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {0, -1}};
// Frames a plan's end should still be safe to stand in.
constexpr int kSafeStand = 18;
// The drill catches the shuttle once its line is within this of the shuttle's cell corner.
constexpr float kDrillReach = 108 + 3;
// A trap shuts 21 frames after it springs; a frame to spare.
constexpr int kTrapCloses = 20;
constexpr int kTrapShutFrames = 303;
// Frames by which the bot's guess of when jaws meet may be early.
constexpr int kTrapDoubt = 2;
// The shuttle's box grows by this on every side, against rounding and the check's timing.
constexpr float kMargin = 1.5f;

constexpr double kRowValue = 1000;
constexpr double kFrameCost = 6;
constexpr double kDeath = -1e6;
constexpr double kDocked = 1e7;

Box narrowed(Box b, float m) {
    return {b.x + m, b.y + m, b.w - m, b.h - m};
}
Box shrunk(Box b, float m) {
    return {b.x + m / 2, b.y + m / 2, b.w - m, b.h - m};
}

}  // namespace

float Planner::drillAt(int k) const {
    return w_->drillLine + w_->drillRate * float(k) + 2;
}

bool Planner::trapShut(const Sim& s, size_t i, int k) const {
    return k >= s.shutFrom[i] && k < s.openAt[i];
}

int Planner::barrierIndex(int row) const {
    for (int i = 0; i < kMaxBarriers; ++i)
        if (barrierRows_[i] == row) return i;
    return -1;
}

double Planner::itemValue(int type, float y, int k) const {
    switch (type) {
        case 101:
            return 500;  // Super
        case 102:
            return 300;  // Drill Down
        case 103:
            return 300;  // Small
        case 104:
            return -300;  // Reverse
        case 105:
            return -300;  // Blind
        case 106:
            return -500;  // Slow
        case 107:
            return y - drillAt(k) > 350 ? -400 : 300;  // Drill Reset: up to 350 below
        case 108:
            return 300;  // Stop
        case 109:
            return 900;  // Life +1
        case 110:
            return 200;  // Coin +1
        case NormalCarNode::kMysteryBox:
            return 150;
        default:
            return 0;
    }
}

template <class T>
void Planner::RowIndex::build(const std::vector<T>& list, int baseRow) {
    size_t i = 0;
    for (int slot = 0; slot <= kRowSlots; ++slot) {
        while (i < list.size() && list[i].row < baseRow + kCell * slot) ++i;
        start[size_t(slot)] = i;
    }
}

int Planner::hitKind(const Sim& s, float x0, float y0, float x1, float y1, int k) const {
    const World& w = *w_;
    // The box swept from the last frame's place to this one's.
    float xl = std::min(x0, x1), yl = std::min(y0, y1);
    Box pod{xl + float((kCell - w.hitWidth) / 2), yl + float((kCell - w.hitHeight) / 2),
            float(w.hitWidth) + std::fabs(x1 - x0), float(w.hitHeight) + std::fabs(y1 - y0)};
    float yh = std::max(y0, y1);
    auto onRow = [&](int row) { return yl - float(row) < 21 && float(row) - yh < 21; };
    for (size_t i = 0; i < w.traps.size() && i < size_t(kMaxTraps); ++i)
        if (trapShut(s, i, k) && onRow(w.traps[i].row)) return kRowTrap;
    for (const Beam& beam : w.beams)
        if (beam.booming[size_t(std::min(k, kHorizon - 1))] && onRow(beam.row)) return kRowLineBoom;

    Box sliding = narrowed(pod, 12).grown(kMargin, kMargin);
    for (const Slider& h : near(w.sliders, sliderRows_, yl, yh)) {
        if (h.type >= NormalCarNode::kItemFirst) continue;
        float moved = h.vx * float(std::max(0, k - h.stillFrames));
        Box b = h.box;
        b.x += moved;
        if (b.grown(std::fabs(h.vx) + h.spread * float(k), 0).overlaps(sliding))
            return kRowOriginal;
    }
    Box inner = shrunk(pod, 12).grown(kMargin, kMargin);
    for (const Wanderer& h : near(w.wanderers, wandererRows_, yl, yh)) {
        Box b{h.left[size_t(std::min(k, kHorizon - 1))], float(h.row) + 12, 20, 20};
        if (b.grown(2, 0).overlaps(inner)) return kRowWander;
    }
    for (const Teleporter& h : near(w.teleporters, teleporterRows_, yl, yh)) {
        auto cell = [&](float cx) { return Box{cx, float(h.row), kCell, kCell}.overlaps(inner); };
        bool before = k <= h.jumpAt, after = k >= h.jumpAt - 1;
        if (before && cell(h.blockX)) return kRowTeleport;
        if (after) {
            if (k >= h.knownUntil) {
                if (Box{h.groupLeft, float(h.row), 5 * kCell, kCell}.overlaps(inner))
                    return kRowTeleport;
            } else if (cell(h.beaconX)) {
                return kRowTeleport;
            }
        }
    }
    Box racing = narrowed(pod, 5).grown(kMargin, kMargin);
    for (const Meteor& h : near(w.meteors, meteorRows_, yl, yh)) {
        Box b = h.box;
        b.x += h.vx * float(k);
        if (h.vx > 0)
            while (b.x > h.wrapAt) b.x += h.wrapSpan;
        else
            while (b.x < h.wrapAt) b.x += h.wrapSpan;
        if (b.grown(std::fabs(h.vx), 0).overlaps(racing)) return kRowSpeed;
    }
    return 0;
}

void Planner::frame(Sim& s, float x, float y, float lastX, float lastY) const {
    const World& w = *w_;
    for (size_t i = 0; i < w.traps.size() && i < size_t(kMaxTraps); ++i) {
        bool armed = s.shutFrom[i] == INT_MAX || s.k >= s.openAt[i];
        if (armed && y >= float(w.traps[i].row) - 2) {
            s.shutFrom[i] = s.k + kTrapCloses;
            s.openAt[i] = s.shutFrom[i] + kTrapShutFrames;
        }
    }
    if (y - drillAt(s.k) < kDrillReach) {
        s.deadAt = s.k;
        return;
    }
    if (s.k >= w.protectedUntil && hitKind(s, lastX, lastY, x, y, s.k)) {
        s.deadAt = s.k;
        return;
    }
    Box pod{x + float((kCell - w.hitWidth) / 2) + 12, y + float((kCell - w.hitHeight) / 2) + 12,
            float(w.hitWidth - 12), float(w.hitHeight - 12)};
    for (const Slider& h : near(w.sliders, sliderRows_, y, y)) {
        if (h.id < 0 || h.id >= 64 || (s.taken >> h.id) & 1) continue;
        Box b = h.box;
        b.x += h.vx * float(std::max(0, s.k - h.stillFrames));
        if (b.overlaps(pod)) {
            s.taken |= uint64_t(1) << h.id;
            s.bonus += itemValue(h.type, y, s.k);
        }
    }
}

void Planner::play(Sim& s, int dx, int dy, int waitFrames) const {
    const World& w = *w_;
    const float x0 = s.x, y0 = s.y;
    if (dx || dy) {
        // Doors and shut traps refuse the part of a move that runs into them.
        if (dy) {
            int row = int(y0) + kCell * dy;
            int kind = w.kindOf(row);
            if (kind == kRowDoor) {
                bool shut = w.walled(row, x0) || (dx && w.walled(row, x0 + float(kCell * dx)));
                if (shut) dy = 0;
            } else if (kind == kRowTrap) {
                // Only jaws surely shut refuse the move; near the moment they meet it may
                // still go in (and the plan then meets the jaws).
                for (size_t i = 0; i < w.traps.size() && i < size_t(kMaxTraps); ++i)
                    if (w.traps[i].row == row && trapShut(s, i, s.k + 1 - kTrapDoubt)) dy = 0;
            }
        }
        if (dx && w.kindOf(int(y0)) == kRowDoor && w.walled(int(y0), x0 + float(kCell * dx)))
            dx = 0;
    }
    if (dy > 0) {
        int b = barrierIndex(int(y0) + kCell);
        if (b >= 0 && s.life[size_t(b)] > 0) {
            // A climb into a crash brick bounces back into its cell on its second frame.
            float lastX = x0, lastY = y0;
            for (int i = 0; i < 2 && s.deadAt < 0; ++i) {
                ++s.k;
                float x = x0 + float(dx) * progress_[size_t(i)];
                float y = y0 + progress_[size_t(i)];
                frame(s, x, y, lastX, lastY);
                lastX = x;
                lastY = y;
            }
            s.life[size_t(b)] -= w.brickPower;
            return;
        }
    }
    if (!dx && !dy && waitFrames == 0) waitFrames = int(progress_.size());
    int frames = waitFrames ? waitFrames : int(progress_.size());
    float lastX = x0, lastY = y0;
    for (int i = 0; i < frames && s.deadAt < 0; ++i) {
        ++s.k;
        float along = waitFrames ? 0 : progress_[size_t(i)];
        float x = x0 + float(dx) * along, y = y0 + float(dy) * along;
        frame(s, x, y, lastX, lastY);
        lastX = x;
        lastY = y;
    }
    s.x = x0 + float(dx * (waitFrames ? 0 : kCell));
    s.y = y0 + float(dy * (waitFrames ? 0 : kCell));
    if (s.deadAt < 0 && w.kindOf(int(s.y)) == kRowStation) s.docked = true;
}

int Planner::cellsToDoor(int row, float x) const {
    for (int i = 0; i <= 8; ++i) {
        if (!w_->walled(row, x + float(kCell * i))) return i;
        if (!w_->walled(row, x - float(kCell * i))) return i;
    }
    return 9;
}

double Planner::evaluate(const Sim& s, int standDeath) {
    const World& w = *w_;
    double value = (s.y - w.y) / kCell * kRowValue - kFrameCost * s.k + s.bonus;
    // The end of the plan should be a cell one can stay in a moment.
    if (standDeath >= 0) value -= 2500.0 * (kSafeStand - (standDeath - s.k)) / kSafeStand;
    // Doors above: the nearer the opening, the better.
    int above = int(s.y) + kCell;
    if (w.kindOf(above) == kRowDoor) value -= 150.0 * cellsToDoor(above, s.x);
    if (w.kindOf(above + kCell) == kRowDoor) value -= 60.0 * cellsToDoor(above + kCell, s.x);
    int b = barrierIndex(above);
    if (b >= 0 && s.life[size_t(b)] > 0)
        value -= 120.0 * std::ceil(double(s.life[size_t(b)]) / std::max(1, w.brickPower));
    float gap = s.y - drillAt(s.k);
    if (gap < 200) value -= (200 - gap) * 15.0;
    return value;
}

uint64_t Planner::Sim::key(int depth, int extensions) const {
    // FNV-1a over everything that decides what can still happen.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(uint64_t(std::lround(x * 8)));
    mix(uint64_t(std::lround(y * 8)));
    mix(uint64_t(k));
    mix(taken);
    for (size_t i = 0; i < shutFrom.size(); ++i)
        mix(uint64_t(shutFrom[i]) ^ uint64_t(openAt[i]) << 32);
    for (int l : life) mix(uint64_t(l));
    mix(uint64_t(depth * 8 + extensions));
    return h;
}

double Planner::search(const Sim& s, int depth, int extensions, int* firstMove) {
    if (s.deadAt >= 0) return kDeath + 1000.0 * s.deadAt;
    if (s.docked) return kDocked - s.k;
    // Paths that meet in the same state (waits in another order, a step there and back) share
    // what follows; the bonus gathered on the way there is the path's own.
    uint64_t key = firstMove ? 0 : s.key(depth, extensions);
    if (!firstMove)
        if (auto found = seen_.find(key); found != seen_.end()) return found->second + s.bonus;
    double value = explore(s, depth, extensions, firstMove);
    if (!firstMove) seen_[key] = value - s.bonus;
    return value;
}

double Planner::explore(const Sim& s, int depth, int extensions, int* firstMove) {
    if (depth == 0) {
        Sim stand = s;
        play(stand, 0, 0, kSafeStand);
        if (stand.deadAt < 0 || extensions == 0) return evaluate(s, stand.deadAt);
        // Standing here is not safe (a trap about to shut, a boom coming): look one move
        // further for the way out.
        return search(s, 1, extensions - 1, nullptr);
    }
    double best = -1e18;
    auto consider = [&](int dx, int dy, int wait, int bits) {
        Sim next = s;
        play(next, dx, dy, wait);
        double value = search(next, depth - 1, extensions, nullptr);
        if (value > best) {
            best = value;
            if (firstMove) *firstMove = bits;
        }
    };
    for (const auto& m : kMoves) {
        int bits =
            (m[1] > 0 ? 1 : 0) | (m[0] < 0 ? 2 : 0) | (m[0] > 0 ? 4 : 0) | (m[1] < 0 ? 8 : 0);
        consider(m[0], m[1], 0, bits);
    }
    for (int wait : kWaits) consider(0, 0, wait, 0);
    return best;
}

int Planner::touching(const World& world) {
    w_ = &world;
    Sim now = startOf(world);
    return hitKind(now, world.x, world.y, world.x, world.y, 0);
}

Planner::Sim Planner::startOf(const World& world) {
    baseRow_ = int(std::floor(world.y / kCell)) * kCell - kCell * (kRowSlots / 2);
    sliderRows_.build(world.sliders, baseRow_);
    wandererRows_.build(world.wanderers, baseRow_);
    teleporterRows_.build(world.teleporters, baseRow_);
    meteorRows_.build(world.meteors, baseRow_);
    Sim start;
    start.x = world.x;
    start.y = world.y;
    for (size_t i = 0; i < size_t(kMaxTraps); ++i) {
        bool known = i < world.traps.size();
        start.shutFrom[i] = known ? world.traps[i].shutFrom : INT_MAX;
        start.openAt[i] = known ? world.traps[i].openAt : INT_MAX;
    }
    int b = 0;
    for (int i = 0; i < kMaxBarriers; ++i) barrierRows_[i] = INT_MIN;
    for (const auto& [row, life] : world.barriers) {
        if (b >= kMaxBarriers) break;
        barrierRows_[b] = row;
        start.life[size_t(b++)] = life;
    }
    return start;
}

Choice Planner::choose(const World& world) {
    w_ = &world;
    progress_.clear();
    const TestProgramFunc& geometry = *TestProgramFunc::sharedInstance();
    double p = 0;
    while (p < kCell) {
        if (geometry.myRound(p + world.speed, 1) > kCell)
            p = kCell;
        else
            p += world.speed;
        progress_.push_back(float(p));
        if (progress_.size() > 64) break;
    }
    Choice choice;
    seen_.clear();
    choice.value = search(startOf(world), kDepth, kExtensions, &choice.move);
    return choice;
}

}  // namespace bot
