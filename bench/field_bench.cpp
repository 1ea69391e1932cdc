// The play field under load: one frame of a full round-128 field, and ten minutes of climbing
// through round after round. The field is driven the way the play scene drives it (one-cell
// moves scrolled frame by frame at the ship's speed, the end-of-move upkeep, the hit test every
// 0.05 s, the drill's catch-up and swallowing every 0.1 s), without the play scene itself.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

#include "app/DBClass.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/store.h"
#include "field/BackIMGs.h"
#include "field/StreetDescription.h"
#include "field/StreetParent.h"
#include "field/TimeLimit.h"
#include "screens/BackAsteroid.h"
#include "ship/Pod.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCell = 32;
constexpr float kShuttleX = 224;

// Plays and records nothing, so long runs do not grow a list of calls.
class SilentAudio : public eng::AudioBackend {
  public:
    void preloadEffect(const std::string&) override {}
    eng::AudioHandle playEffect(const std::string&, bool) override { return ++last_; }
    void stopEffect(eng::AudioHandle) override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float) override {}
    void shutdown() override {}

  private:
    eng::AudioHandle last_ = 0;
};

// The headless engine, once per process: 480 x 320, the null renderer, silent audio, a store
// file of its own, the asset pack's real pictures.
DBClass* startEngine() {
    static DBClass* store = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("tp-field-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        eng::KeyValueStore::instance().setPath(dir / eng::KeyValueStore::kFileName);
        std::atexit([] {
            eng::KeyValueStore::instance().close();
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("tp-field-bench-" + std::to_string(::getpid())),
                                        ec);
        });
        eng::log::setEcho(false);
        eng::audio().setBackend(std::make_unique<SilentAudio>());
        eng::Director& d = eng::Director::instance();
        d.setFrameSize({480, 320});
        d.setDesignResolution({480, 320});
        d.setAnimationInterval(kFrame);
        d.runWithScene(eng::Scene::create().get());
        return DBClass::sharedInstance();
    }();
    return store;
}

size_t subtreeSize(const eng::Node* node) {
    size_t n = 1;
    for (const auto& child : node->children()) n += subtreeSize(child.get());
    return n;
}

// Hazard nodes the field's streets hold, in the drawing tree or set aside: the original
// streets' obstacles, and the bricks, teleport and wander groups of the others.
struct Held {
    size_t obstacles = 0, others = 0;
};
Held heldHazards(const BackIMGs& field) {
    Held n;
    for (const auto& [key, street] : field.streets) {
        StreetDescription d;
        street->describe(d);
        n.obstacles += d.list("obstacles").size();
        n.others += d.list("brickCells").size() + d.list("groups").size();
    }
    return n;
}

// What the play scene's scheduled checks do to the field, in a node of the round's scene.
class PlayChecks : public eng::Node {
  public:
    static constexpr float kCatchUpBelow = 600;
    static constexpr int kSwallowAbove = 89;

    explicit PlayChecks(BackIMGs* field, bool drillCheck) : field_(field) {
        schedule(&PlayChecks::checkBoom, 0.05f);
        if (drillCheck) schedule(&PlayChecks::timeOut, 0.1f);
    }
    int lastHit = 0;

  private:
    void checkBoom(float) { lastHit = field_->checkBoomStreet(); }
    // The drill is pulled up to 600 below the shuttle and swallows the streets it reaches;
    // the shuttle never lets it come near enough to catch.
    void timeOut(float) {
        TimeLimit* drill = field_->timeLimit;
        const float y = DBClass::sharedInstance()->pod->position.y;
        if (y - kCatchUpBelow > float(drill->drillLine)) {
            const float gap = (y - kCatchUpBelow) - float(drill->drillLine);
            drill->drillLine = int(float(drill->drillLine) + gap);
            drill->setPosition(drill->position().x, drill->position().y + gap);
        }
        for (auto it = field_->streets.begin(); it != field_->streets.end();) {
            if (it->second->streetY <= drill->drillLine + kSwallowAbove) {
                it->second->removeFromParent(true);
                it = field_->streets.erase(it);
            } else {
                ++it;
            }
        }
    }
    BackIMGs* field_;
};

// One round of the field in a scene of its own, moved by the movement code's rules.
class Round {
  public:
    struct Start {
        int round, mode, startHeight, createHeight, restInterval;
    };

    Round(const Start& start, bool drillCheck) : store_(startEngine()) {
        store_->round = start.round;
        store_->playMode = start.mode;
        store_->startPoint->startHeight = start.startHeight;
        store_->startPoint->createHeight = start.createHeight;
        store_->startPoint->restInterval = start.restInterval;
        store_->resetInterupt();
        store_->pod->shuttleConditionReset();
        store_->pod->position = {kShuttleX, float(start.startHeight)};
        scene_ = eng::Scene::create();
        auto field = eng::make<BackIMGs>();
        field_ = field.get();
        scene_->addChild(field_);
        scene_->addChild(store_->pod->createShuttleSprite().get());
        scene_->addChild(eng::make<PlayChecks>(field_, drillCheck).get());
        eng::Director& d = eng::Director::instance();
        d.replaceScene(scene_.get());
        d.tick(kFrame);  // the scene takes over; the one before it goes
    }

    BackIMGs& field() const { return *field_; }
    eng::Scene& scene() const { return *scene_; }
    bool moving() const { return cx_ != 0 || cy_ != 0; }

    void startMove(int cx, int cy) {
        cx_ = cx;
        cy_ = cy;
        progress_ = 0;
        field_->moveUp = cy > 0;
        field_->moveDown = cy < 0;
        field_->moveRight = cx > 0;
        field_->moveLeft = cx < 0;
    }

    // One frame: a step of the move under way, then the engine's frame. Returns the next
    // round's start when this frame's move ended on the station.
    std::optional<NextRoundStart> frame() {
        std::optional<NextRoundStart> docked;
        if (moving()) {
            Pod& pod = *store_->pod;
            double d = std::min(pod.speed, kCell - progress_);
            progress_ += d;
            eng::Vec2 delta(float(-cx_ * d), float(-cy_ * d));
            field_->streetLayer->setPosition(field_->streetLayer->position() + delta);
            store_->background->moveBackAsteroid(delta.x, delta.y);
            pod.position = pod.position - delta;
            for (eng::Node* layer : {field_->upperLayer, field_->reverseLineLayer})
                layer->setPosition(layer->position() + eng::Vec2(0, delta.y));
            if (progress_ >= kCell) docked = finishMove();
        }
        eng::Director::instance().step(kFrame);
        return docked;
    }

  private:
    std::optional<NextRoundStart> finishMove() {
        StreetParent* own = field_->finishMove({.createStreets = !noMoreStreets_});
        if (store_->getInterupt() & DBClass::kInterruptStopStreets) noMoreStreets_ = true;
        store_->resetInterupt();
        cx_ = cy_ = 0;
        if (own && own->kind == kStreetSpaceStation && own->unpassed) {
            own->unpassed = false;
            return own->nextRoundStart();
        }
        return std::nullopt;
    }

    DBClass* store_;
    eng::Ptr<eng::Scene> scene_;
    BackIMGs* field_ = nullptr;
    int cx_ = 0, cy_ = 0;
    double progress_ = 0;
    bool noMoreStreets_ = false;
};

constexpr Round::Start kRound128{128, 1, 128, 0, 1};
const std::set<int> kEveryKind = {
    kStreetOriginal, kStreetDoor,       kStreetLineBoom, kStreetTrap,    kStreetTeleport,
    kStreetSpeed,    kStreetCrashBrick, kStreetWander,   kStreetResting, kStreetSpaceStation,
};

std::set<int> kindsIn(const BackIMGs& field) {
    std::set<int> kinds;
    for (const auto& [key, street] : field.streets) kinds.insert(street->kind);
    return kinds;
}

// Climbs round 128 until its station stands in the field, with the first seed from 1 for
// which every kind is then in the field together.
std::unique_ptr<Round> fullRound128(long& seed) {
    constexpr int kClimbsToStation = 120;  // the round is about 107 cells long
    for (seed = 1;; ++seed) {
        startEngine();
        srand48(seed);
        auto round = std::make_unique<Round>(kRound128, false);
        for (int i = 0; i < kClimbsToStation && !kindsIn(round->field()).count(kStreetSpaceStation);
             ++i) {
            round->startMove(0, 1);
            while (round->moving()) round->frame();
        }
        if (kindsIn(round->field()) == kEveryKind) return round;
    }
}

// One frame of a round-128 stage field with every street kind in it, the shuttle standing
// still: the streets' callbacks and actions, the hit test every third frame, and the whole
// tree drawn into the null renderer.
void BM_FrameOfFullRound128Field(benchmark::State& state) {
    long seed = 0;
    std::unique_ptr<Round> round = fullRound128(seed);
    eng::Director& d = eng::Director::instance();
    state.counters["obstacles_before"] = double(heldHazards(round->field()).obstacles);
    for (auto _ : state) d.step(kFrame);
    auto& renderer = static_cast<eng::NullRenderer&>(d.renderer());
    state.counters["seed"] = double(seed);
    state.counters["streets"] = double(round->field().streets.size());
    state.counters["nodes"] = double(subtreeSize(&round->scene()));
    state.counters["obstacles_after"] = double(heldHazards(round->field()).obstacles);
    state.counters["other_hazards_after"] = double(heldHazards(round->field()).others);
    state.counters["quads"] = double(renderer.displayList().size());
    eng::log::clear();
}
BENCHMARK(BM_FrameOfFullRound128Field)->Unit(benchmark::kMicrosecond);

// Ten minutes at 60 frames a second from round 128 on: a cell up every 10 to 12 frames, now and
// then a cell sideways, each station cleared into the next round (every fourth one replayed,
// as after a lost try), the round's field in a new scene each time. Counts the nodes of the
// running scene every frame.
void BM_TenMinutesOfClimbing(benchmark::State& state) {
    constexpr int kFrames = 36000;
    for (auto _ : state) {
        startEngine();
        srand48(1);
        std::mt19937 player(7);  // the player's choices, apart from the game's generator
        Round::Start start = kRound128;
        auto round = std::make_unique<Round>(start, true);
        size_t maxNodes = 0, maxObstacles = 0, maxStreets = 0, maxNodesFirstHalf = 0;
        int rounds = 1, cleared = 0, wait = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (!round->moving() && wait-- <= 0) {
                int side = player() % 8 == 0 ? (player() % 2 ? 1 : -1) : 0;
                round->startMove(side, side ? 0 : 1);
                wait = int(player() % 3);
            }
            if (std::optional<NextRoundStart> next = round->frame()) {
                const Pod& pod = *DBClass::sharedInstance()->pod;
                if (++cleared % 4 != 0)
                    start = {start.round + 1, start.mode, int(pod.position.y), next->createHeight,
                             next->restInterval};
                round = std::make_unique<Round>(start, true);
                ++rounds;
                eng::log::clear();
            }
            maxNodes = std::max(maxNodes, subtreeSize(eng::Director::instance().runningScene()));
            if (frame == kFrames / 2) maxNodesFirstHalf = maxNodes;
            maxObstacles = std::max(maxObstacles, heldHazards(round->field()).obstacles);
            maxStreets = std::max(maxStreets, round->field().streets.size());
        }
        state.counters["rounds"] = rounds;
        state.counters["last_round"] = start.round;
        state.counters["nodes_end"] = double(subtreeSize(eng::Director::instance().runningScene()));
        state.counters["nodes_max"] = double(maxNodes);
        state.counters["nodes_max_first_5min"] = double(maxNodesFirstHalf);
        state.counters["obstacles_end"] = double(heldHazards(round->field()).obstacles);
        state.counters["obstacles_max"] = double(maxObstacles);
        state.counters["streets_max"] = double(maxStreets);
    }
}
BENCHMARK(BM_TenMinutesOfClimbing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
