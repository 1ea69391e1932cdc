#include "observer.h"

#include <algorithm>
#include <cmath>

#include "app/DBClass.h"
#include "field/BackIMGs.h"
#include "field/LineBoomStreet.h"
#include "field/OriginalStreet.h"
#include "field/SpeedStreet.h"
#include "field/StreetDescription.h"
#include "field/TeleportNode.h"
#include "field/TrapStreet.h"
#include "field/WanderStreet.h"
#include "play/MainGame.h"
#include "ship/Pod.h"

namespace bot {
namespace {

// The screen shows rows from 128 below the shuttle's cell to 192 above it; the field never
// holds streets more than 224 above.
constexpr float kSeenBelow = 160;
constexpr float kSeenAbove = 224;
// Hazards farther sideways than this cannot reach the shuttle within the bot's horizon.
constexpr float kSeenAside = 320;
// The game's hit checks run every third frame.
constexpr int kFramesPerCheck = 3;
// Checks of a timed effect, and of the grace after a hit.
constexpr int kEffectChecks = 100;
constexpr int kGraceChecks = 40;
// A protection is trusted until this many frames before it ends.
constexpr int kProtectionMargin = 6;
// How far from the shuttle's centre the Blind cover's window lets one see.
constexpr float kBlindSight = 56;

// The game's narrowing of an obstacle box: `m` off its left and bottom.
Box narrowed(Box b, float m) {
    return {b.x + m, b.y + m, b.w - m, b.h - m};
}

// Line-boom cycle, in frames: warning until kBoomStart, then the boom.
constexpr int kBoomCycle = LineBoomStreet::kCycleFrames;
constexpr int kBoomStart = LineBoomStreet::kBoomStart;
// The scanners have faded out after this many frames of the warning.
constexpr int kScannerFade = 128;

// Trap jaws: the left jaw's x while open, its step while closing, where it stops shut.
constexpr float kJawOpen = TrapStreet::kLeftJawOpenX;
constexpr float kJawShut = TrapStreet::kJawsMetX;
constexpr int kShutFrames = TrapStreet::kShutFrames + 1;

// Teleport charge frames: the jump, and the beacon's move on.
constexpr int kJump = TeleportNode::kJumpFrame;
constexpr int kBeaconMoves = TeleportNode::kMoveBeaconFrame;
constexpr int kChargeCycle = kBeaconMoves;  // from a jump to the next

int nextCharge(int t) {
    return t >= kBeaconMoves ? 1 : t + 1;
}

}  // namespace

void Observer::forget() {
    now_ = 0;
    itemCount_ = 0;
    slides_.clear();
    drifts_.clear();
    charges_.clear();
    beamMemory_.clear();
    trapMemory_.clear();
    meteorMemory_.clear();
}

const World& Observer::look(MainGame& game) {
    if (&game != game_) {
        forget();
        game_ = &game;
    }
    ++now_;
    DBClass& store = *DBClass::sharedInstance();
    const Pod& pod = *store.pod;
    BackIMGs& field = *game.field;
    createHeight_ = field.initialCreateHeight;

    World& w = world_;
    w = World{};
    w.x = pod.position.x;
    w.y = pod.position.y;
    w.speed = pod.speed;
    w.hitWidth = pod.hitWidth;
    w.hitHeight = pod.hitHeight;
    w.brickPower = pod.brickPower;
    w.drillLine = float(field.timeLimit->drillLine);
    // The HUD's item timers: what is left of Super and Stop; the hit flash: the grace.
    auto left = [&pod](int flag, int timer, int checks) {
        return pod.effectFlags & flag ? (checks - timer) * kFramesPerCheck : 0;
    };
    int super = left(kPodSuper, pod.effectTimers[kPodTimerSuper], kEffectChecks);
    int grace = left(kPodGrace, pod.graceTicks, kGraceChecks);
    w.protectedUntil = std::max(0, std::max(super, grace) - kProtectionMargin);
    stopFrames_ = left(kPodStop, pod.effectTimers[kPodTimerStop], kEffectChecks);
    // Reverse turns the next move round; so does a reverse line on the shuttle's row.
    int reverse = pod.effectFlags & kPodReverse ? -1 : 1;
    blind_ = pod.effectFlags & kPodBlind;
    eyeX_ = w.x + kCell / 2;
    eyeY_ = w.y + kCell / 2;

    itemCount_ = 0;
    for (StreetParent* street : field.streetsByRow()) {
        float row = float(street->streetY);
        if (row < w.y - kSeenBelow || row > w.y + kSeenAbove || !seesRow(street->streetY)) continue;
        w.rows[street->streetY] = street->kind == kStreetSpeedBuilt ? kRowSpeed : street->kind;
        if (street->reverseLine) w.reverseRows.push_back(street->streetY);
        StreetDescription d;
        street->describe(d);
        const int y = street->streetY;
        switch (street->kind) {
            case kStreetOriginal:
                lookAtOriginal(y, d);
                break;
            case kStreetDoor:
                lookAtDoor(y, d);
                break;
            case kStreetCrashBrick:
                lookAtCrashBrick(y, d);
                break;
            case kStreetLineBoom:
                lookAtLineBoom(y, d);
                break;
            case kStreetTrap:
                lookAtTrap(y, d);
                break;
            case kStreetTeleport:
                lookAtTeleport(y, d);
                break;
            case kStreetSpeed:
            case kStreetSpeedBuilt:
                lookAtSpeed(y, d);
                break;
            case kStreetWander:
                lookAtWander(y, d);
                break;
            default:
                break;
        }
    }
    if (blind_)
        recallHidden();
    else {
        memory_ = w;
        memoryAt_ = now_;
    }
    int ownRow = int(std::lround(w.y / kCell)) * kCell;
    w.swipeFactor = reverse * (w.reversed(ownRow) ? -1 : 1);
    return w;
}

void Observer::lookAtOriginal(int row, const StreetDescription& street) {
    SlideMemory& memory = slides_[row];
    float x = float(street.number("x"));
    bool standing = false;
    if (memory.seenAt == now_ - 1) {
        float moved = x - memory.streetX;
        if (std::fabs(moved) > 0.01f && std::fabs(moved) < 4) {
            memory.vx = moved;
            memory.speedKnown = true;
        } else if (std::fabs(moved) <= 0.01f && memory.speedKnown) {
            standing = true;  // the Stop item holds it
        }
    }
    memory.streetX = x;
    memory.seenAt = now_;

    for (const StreetDescription& obstacle : street.list("obstacles")) {
        eng::Rect r = obstacle.rect("box");
        Box box{r.origin.x + x, r.origin.y + float(createHeight_), r.size.width, r.size.height};
        if (std::fabs(box.x - world_.x) > kSeenAside) continue;
        if (!sees(box.x + box.w / 2, box.y + box.h / 2)) continue;
        Slider s;
        s.box = narrowed(box, float(OriginalStreet::kHitMargin));
        s.type = int(obstacle.number("type"));
        s.row = row;
        s.vx = memory.vx;
        s.spread = memory.speedKnown ? 0.f : 2.f;
        s.stillFrames = standing ? stopFrames_ : 0;
        s.id = s.type > 100 ? itemCount_++ : -1;
        world_.sliders.push_back(s);
    }
}

void Observer::lookAtDoor(int row, const StreetDescription& street) {
    std::vector<float>& walls = world_.walls[row];
    for (const StreetDescription& brick : street.list("brickCells")) {
        float cellX = brick.point("home").x - kCell / 2;
        float cellY = float(row) + kCell / 2;
        if (std::fabs(cellX - world_.x) <= kSeenAside && sees(cellX + kCell / 2, cellY))
            walls.push_back(cellX);
    }
}

void Observer::lookAtCrashBrick(int row, const StreetDescription& street) {
    // The barrier fades by 50 with every life lost.
    int life = 0;
    if (street.has("opacity")) life = std::clamp((int(street.number("opacity")) + 45) / 50, 0, 5);
    world_.barriers[row] = life;
}

void Observer::lookAtLineBoom(int row, const StreetDescription& street) {
    BeamMemory& m = beamMemory_[row];
    // The cycle runs on whether the row is in sight or not.
    if (m.known) m.phase = int((m.phase + (now_ - m.phaseAt)) % kBoomCycle);
    m.phaseAt = now_;
    if (!street.flag("dormant") && street.has("booming")) {
        bool booming = street.flag("booming");
        bool seenBefore = m.seenAt == now_ - 1;
        // The left scanner sweeps in one unit a frame while it fades; two readings a frame
        // apart that agree give the phase (a new row shows it at the edge before it starts).
        int reading = street.number("scannerOpacity") > 0
                          ? int(std::lround(float(street.number("scannerX"))))
                          : -1;
        if (booming && seenBefore && !m.booming) {
            m.known = true;  // the boom began in the last frame
            m.phase = kBoomStart;
        } else if (!booming && reading >= 0 && seenBefore && reading == m.reading + 1 &&
                   !(m.known && m.phase >= kBoomStart)) {
            m.known = true;
            m.phase = reading;
        }
        m.reading = reading;
        m.booming = booming;
        m.seenAt = now_;
    }
    // The frames in which the phase may lie in the boom, one frame either side to spare.
    int lo = m.phase, hi = m.phase;
    if (!m.known) {
        lo = m.booming ? kBoomStart : kScannerFade;
        hi = m.booming ? kBoomCycle - 1 : kBoomStart - 1;
    }
    Beam beam;
    beam.row = row;
    for (int k = 0; k < kHorizon; ++k)
        for (int p = lo - 1; p <= hi + 1; ++p) {
            int phase = ((p + k) % kBoomCycle + kBoomCycle) % kBoomCycle;
            if (phase >= kBoomStart || phase == 0) {
                beam.booming.set(size_t(k));
                break;
            }
        }
    world_.beams.push_back(beam);
}

void Observer::lookAtTrap(int row, const StreetDescription& street) {
    TrapMemory& m = trapMemory_[row];
    Trap trap;
    trap.row = row;
    if (!street.has("leftJawX")) {
        // Far below and asleep: it wakes open.
        m = TrapMemory{};
        world_.traps.push_back(trap);
        return;
    }
    float jaw = float(street.number("leftJawX"));
    if (jaw >= kJawShut) {
        if (m.shutSince < 0) m.shutSince = now_;
        trap.shutFrom = 0;
        // First seen shut without the closing: as if it had just shut.
        trap.openAt = int(m.shutSince + kShutFrames - now_) + 1;
    } else if (jaw > kJawOpen) {
        m.shutSince = -1;
        trap.shutFrom = std::max(0, int(std::ceil((kJawShut - jaw) / TrapStreet::kJawStep)) - 1);
        trap.openAt = trap.shutFrom + kShutFrames;
    } else {
        m = TrapMemory{};
    }
    world_.traps.push_back(trap);
}

void Observer::lookAtTeleport(int row, const StreetDescription& street) {
    for (const StreetDescription& group : street.list("groups")) {
        if (group.flag("detached")) continue;
        float left = float(group.number("left"));
        if (std::fabs(left + 64 - world_.x) > kSeenAside) continue;
        ChargeMemory& m = charges_[{row, int(group.number("groupIndex"))}];
        int predicted = m.seenAt == now_ - 1 ? nextCharge(m.next) : 0;
        // The beacon's glow grows with the charge; at the jump the block shrinks to nothing and
        // grows back over ten frames.
        float glow = float(group.number("glow"));
        float grown = float(group.number("grown"));
        int next;
        if (glow > 0.001f && glow < 0.999f)
            next = int(std::lround(glow * TeleportNode::kChargeFrames)) + 1;
        else if (glow <= 0.001f)
            next = 1;
        else if (grown < 0.05f)
            next = kJump + 1;
        else if (grown < 0.85f)
            next = kJump + int(std::lround(grown * 10)) + 1;
        else
            next = predicted == kJump || predicted == kBeaconMoves ? predicted : kJump;
        m.next = next;
        m.seenAt = now_;

        Teleporter t;
        t.row = row;
        const eng::Rect block = group.rect("block");
        if (!sees(block.origin.x + kCell / 2, float(t.row) + kCell / 2)) continue;
        t.groupLeft = left;
        t.blockX = block.origin.x;
        t.beaconX = left + float(group.number("beaconX"));
        if (next <= kJump) {
            t.jumpAt = kJump - next + 1;
            t.knownUntil = t.jumpAt + kChargeCycle;
        } else {
            // The beacon moves on before the next jump: where the block goes is not known yet.
            t.jumpAt = kBeaconMoves - next + 1 + kJump;
            t.knownUntil = t.jumpAt;
        }
        world_.teleporters.push_back(t);
    }
}

void Observer::lookAtSpeed(int row, const StreetDescription& street) {
    if (!street.has("carPosition") || street.flag("carDetached")) return;
    MeteorMemory& m = meteorMemory_[row];
    float x = street.point("carPosition").x;
    float moved = x - m.x;
    if (m.seenAt == now_ - 1 && std::fabs(moved) > 5 && std::fabs(moved) < 15) m.vx = moved;
    // Until its motion is seen, its look tells which way it races.
    if (m.vx == 0)
        m.vx = int(street.number("carDirection")) == SpeedStreet::kRightward ? 10.f : -10.f;
    m.x = x;
    m.seenAt = now_;

    Meteor meteor;
    meteor.row = row;
    eng::Rect r = street.rect("carBox");
    if (!sees(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2)) return;
    meteor.box = {r.origin.x, r.origin.y, r.size.width, r.size.height};
    meteor.vx = m.vx;
    // The car wraps 500 beyond the shuttle to 550 on the other side.
    float headOffset = r.origin.x - x;
    meteor.wrapAt = m.vx > 0 ? world_.x + 500 + headOffset : world_.x - 500 + headOffset;
    meteor.wrapSpan = m.vx > 0 ? -1050.f : 1050.f;
    world_.meteors.push_back(meteor);
}

void Observer::lookAtWander(int row, const StreetDescription& street) {
    for (const StreetDescription& group : street.list("groups")) {
        if (group.flag("detached")) continue;
        float left = float(group.number("left"));
        if (std::fabs(left + 64 - world_.x) > kSeenAside) continue;
        DriftMemory& m = drifts_[{row, int(group.number("groupIndex"))}];
        double x = group.number("stoneAt");
        if (m.seenAt != now_ - 1) m.dir = 0;  // out of sight it may have turned
        if (m.seenAt == now_ - 1) {
            double moved = x - m.x;
            if (std::fabs(moved) > 1e-6) {
                m.speed = std::max(m.speed, std::fabs(moved));
                m.dir = moved > 0 ? 1 : -1;
            }
        }
        // On a bound the stone has just turned.
        const double minX = group.number("minX"), maxX = group.number("maxX");
        if (x >= maxX) m.dir = -1;
        if (x <= minX) m.dir = 1;
        m.x = x;
        m.seenAt = now_;

        Box stone =
            narrowed({left + float(x), float(row), kCell, kCell}, float(WanderStreet::kHitMargin));
        if (!sees(stone.x + stone.w / 2, stone.y + stone.h / 2)) continue;
        // Not yet seen moving: either way at the highest speed.
        std::vector<std::pair<double, int>> guesses;
        if (m.speed > 0 && m.dir != 0)
            guesses.push_back({m.speed, m.dir});
        else
            guesses = {{1.9, 1}, {1.9, -1}};
        for (auto [speed, dir] : guesses) {
            Wanderer wanderer;
            wanderer.row = row;
            wanderer.base = stone.x - float(x);
            wanderer.x = x;
            wanderer.speed = speed;
            wanderer.dir = dir;
            wanderer.minX = minX;
            wanderer.maxX = maxX;
            wanderer.predict();
            world_.wanderers.push_back(std::move(wanderer));
        }
    }
}

void Wanderer::advance(int frames) {
    for (int k = 0; k < frames; ++k) {
        x += dir * speed;
        if (dir < 0 && x < minX) {
            dir = 1;
            x = minX;
        } else if (dir > 0 && x > maxX) {
            dir = -1;
            x = maxX;
        }
    }
}

void Wanderer::predict() {
    Wanderer moving = *this;
    left.resize(kHorizon);
    for (int k = 0; k < kHorizon; ++k) {
        left[size_t(k)] = base + float(moving.x);
        moving.advance(1);
    }
}

World World::advanced(int frames) const {
    World w = *this;
    for (Slider& h : w.sliders) {
        h.box.x += h.vx * float(std::max(0, frames - h.stillFrames));
        h.box = h.box.grown(h.spread * float(frames), 0);
        h.stillFrames = std::max(0, h.stillFrames - frames);
    }
    for (Wanderer& h : w.wanderers) {
        h.advance(frames);
        h.predict();
    }
    for (Teleporter& h : w.teleporters) {
        if (h.jumpAt - frames <= 0) {
            // It has jumped; from the end of what was known on, it may be in any cell.
            if (h.knownUntil > h.jumpAt) h.blockX = h.beaconX;
            h.jumpAt = h.knownUntil;
        }
        h.jumpAt = std::max(0, h.jumpAt - frames);
        h.knownUntil = std::max(0, h.knownUntil - frames);
        if (h.knownUntil <= h.jumpAt) h.knownUntil = h.jumpAt;
    }
    for (Meteor& h : w.meteors) {
        h.box.x += h.vx * float(frames);
        if (h.vx > 0)
            while (h.box.x > h.wrapAt) h.box.x += h.wrapSpan;
        else
            while (h.box.x < h.wrapAt) h.box.x += h.wrapSpan;
    }
    for (Beam& h : w.beams) {
        h.booming >>= size_t(std::min(frames, kHorizon));
        for (int k = std::max(0, kHorizon - frames); k < kHorizon; ++k) h.booming.set(size_t(k));
    }
    for (Trap& h : w.traps) {
        if (h.openAt != INT_MAX && h.openAt - frames <= 0) {
            h.shutFrom = h.openAt = INT_MAX;
        } else if (h.openAt != INT_MAX) {
            h.shutFrom = std::max(0, h.shutFrom - frames);
            h.openAt -= frames;
        }
    }
    return w;
}

bool Observer::sees(float x, float y) const {
    return !blind_ || std::hypot(x - eyeX_, y - eyeY_) <= kBlindSight;
}

bool Observer::seesRow(int row) const {
    return !blind_ || std::fabs(float(row) + kCell / 2 - eyeY_) <= kBlindSight;
}

void Observer::recallHidden() {
    World past = memory_.advanced(int(now_ - memoryAt_));
    World& w = world_;
    auto hidden = [this](const Box& b) { return !sees(b.x + b.w / 2, b.y + b.h / 2); };
    for (const auto& [row, kind] : past.rows)
        if (!seesRow(row)) w.rows.emplace(row, kind);
    for (int row : past.reverseRows)
        if (!seesRow(row) && !w.reversed(row)) w.reverseRows.push_back(row);
    for (const auto& [row, cells] : past.walls)
        for (float x : cells)
            if (!sees(x + kCell / 2, float(row) + kCell / 2)) w.walls[row].push_back(x);
    for (const auto& [row, life] : past.barriers)
        if (!seesRow(row)) w.barriers.emplace(row, life);
    for (const Slider& h : past.sliders)
        if (hidden(h.box)) w.sliders.push_back(h);
    for (const Wanderer& h : past.wanderers)
        if (hidden({h.left.front(), float(h.row) + 12, 20, 20})) w.wanderers.push_back(h);
    for (const Teleporter& h : past.teleporters)
        if (!sees(h.blockX + kCell / 2, float(h.row) + kCell / 2)) w.teleporters.push_back(h);
    for (const Meteor& h : past.meteors)
        if (hidden(h.box)) w.meteors.push_back(h);
    for (const Beam& h : past.beams)
        if (!seesRow(h.row)) w.beams.push_back(h);
    for (const Trap& h : past.traps)
        if (!seesRow(h.row)) w.traps.push_back(h);
    // A speed row whose meteor has not been seen: it may come through at any moment.
    for (const auto& [row, kind] : w.rows) {
        if (kind != kRowSpeed) continue;
        bool known = std::any_of(w.meteors.begin(), w.meteors.end(),
                                 [r = row](const Meteor& m) { return m.row == r; });
        if (known) continue;
        Beam anytime;
        anytime.row = row;
        anytime.booming.set();
        w.beams.push_back(anytime);
    }
    // The planner looks hazards up by row.
    auto byRow = [](const auto& a, const auto& b) { return a.row < b.row; };
    std::stable_sort(w.sliders.begin(), w.sliders.end(), byRow);
    std::stable_sort(w.wanderers.begin(), w.wanderers.end(), byRow);
    std::stable_sort(w.teleporters.begin(), w.teleporters.end(), byRow);
    std::stable_sort(w.meteors.begin(), w.meteors.end(), byRow);
    // Items remembered keep their own count.
    int id = 0;
    for (Slider& h : w.sliders)
        if (h.type > 100) h.id = id++;
}

bool World::walled(int row, float cellX) const {
    auto it = walls.find(row);
    if (it == walls.end()) return false;
    for (float x : it->second)
        if (std::fabs(x - cellX) < 1) return true;
    return false;
}

bool World::reversed(int row) const {
    return std::find(reverseRows.begin(), reverseRows.end(), row) != reverseRows.end();
}

}  // namespace bot
