#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/touch.h"
#include "online/NativeActivity.h"
#include "play/MainGame.h"

namespace {

using namespace eng;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRound = 128;
constexpr int kStageMode = 1;
constexpr long kGameSeed = 12345;
constexpr unsigned kSwipeSeed = 2024;
// A swipe every 10 to 14 frames (12 on average), 40 units long, in one of 8 directions.
constexpr int kSwipeGapMin = 10;
constexpr int kSwipeGapMax = 14;
constexpr float kSwipeLength = 40;
// Swipes start inside this box, so they neither leave the screen nor touch the pause button.
constexpr float kSwipeLeft = 100, kSwipeRight = 340, kSwipeBottom = 80, kSwipeTop = 200;

// The game's Java activity, with every method it calls doing nothing.
class SilentActivity : public NativeActivity {
  public:
    SilentActivity() : NativeActivity(GameApplication::kActivityClassName) {
        const Handler ignore = [](const std::vector<JavaArgument>&) {};
        for (const char* name :
             {"showWebView", "hideWebView", "deleteWebView", "showAdmob", "hideAdmob", "refreshAD",
              "showMoreApps", "showReview", "myVibrate"})
            define(name, "()V", ignore);
        define("getDataFromURL", "(Ljava/lang/String;I)V", ignore);
        define("addWebView", "(Ljava/lang/String;IIIII)V", ignore);
        installJavaRuntime(this);
    }
    ~SilentActivity() override { installJavaRuntime(nullptr); }
};

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double currentRssMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The game launched headless on the play scene of stage round 128, with a store in a temporary
// folder, fed random swipes through the touch dispatcher. A finished round (the round-over scene
// is running) is followed at once by a new round 128.
class PlaySession {
  public:
    PlaySession()
        : folder_(std::filesystem::temp_directory_path() /
                  ("tp-play-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        log::setEcho(false);
        KeyValueStore::instance().setPath(folder_ / KeyValueStore::kFileName);
        DBClass::setRandomSeed(kGameSeed);
        director().setFrameSize({480, 320});
        director().setDesignResolution({480, 320});
        director().textureCache().setKeepsPixels(false);  // as the headless runner
        prepareRound();
        GameApplication::setFirstSceneFactory(MainGame::mainGameScene);
        GameApplication().applicationDidFinishLaunching();
    }

    ~PlaySession() {
        director().end();
        DBClass::purgeSharedInstance();
        KeyValueStore::instance().close();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // One frame of play: the input due before it, then the director's step. A round that ends
    // in it (the shuttle dies, or the round is cleared) is followed by a new round 128 at once;
    // with `timing`, the new round's start, which BM_RoundStart128 measures, is left out of the
    // time, and so are the death sequence and the lobby, which are not play.
    void frame(benchmark::State* timing = nullptr) {
        feedSwipe();
        step();
        quadsDrawn += static_cast<NullRenderer&>(director().renderer()).displayList().size();
        if (!roundIsOver()) return;
        if (timing) timing->PauseTiming();
        startRound();
        step();
        if (timing) timing->ResumeTiming();
    }

    // The director's step; then, if asked, the engine's records (log lines, audio calls) are
    // taken, as a host that reads them would.
    void step() {
        director().step(kFrame);
        if (takeRecords) {
            log::clear();
            if (auto* recorder = recordingAudio()) recorder->takeCalls();
        }
    }

    // A new round 128, from the next frame on. A swipe under way is dropped and the next one
    // waits for the new round, so no touch reaches the round-over scene (a tap there would start
    // a round of its own).
    void startRound() {
        auto begin = std::chrono::steady_clock::now();
        swipeEnd_.reset();
        framesToSwipe_ = std::max(framesToSwipe_, 2);
        prepareRound();
        director().replaceScene(MainGame::mainGameScene().get());
        ++roundsStarted;
        roundStartTime += std::chrono::steady_clock::now() - begin;
    }

    static RecordingAudio* recordingAudio() {
        return dynamic_cast<RecordingAudio*>(&audio().backend());
    }

    bool takeRecords = false;
    size_t quadsDrawn = 0;
    int roundsStarted = 0;
    int roundsCleared = 0;
    int roundsLost = 0;
    std::chrono::duration<double, std::milli> roundStartTime{};

  private:
    // Stage mode, round 128, as a first attempt: the retry count is reset so that the streets do
    // not thin out as the measurement goes on.
    static void prepareRound() {
        DBClass* store = DBClass::sharedInstance();
        store->userDefaults->setInt("SMD" + std::to_string(kRound), 0);
        store->playMode = kStageMode;
        store->setRound(kRound);
    }

    // The round is over once its shuttle is dying (the death sequence then fades to the lobby)
    // or its scene has gone (a cleared round replaces it with the lobby at once).
    bool roundIsOver() {
        MainGame* game = nullptr;
        if (Scene* running = director().runningScene())
            for (const auto& child : running->children())
                if ((game = dynamic_cast<MainGame*>(child.get()))) break;
        if (game && !game->dying) return false;
        ++(game ? roundsLost : roundsCleared);
        return true;
    }

    // Every 10 to 14 frames a swipe begins; it moves and ends in the following frame.
    void feedSwipe() {
        if (swipeEnd_) {
            dispatch(TouchPhase::Moved, *swipeEnd_);
            dispatch(TouchPhase::Ended, *swipeEnd_);
            swipeEnd_.reset();
            return;
        }
        if (--framesToSwipe_ > 0) return;
        framesToSwipe_ = std::uniform_int_distribution(kSwipeGapMin, kSwipeGapMax)(swipes_);
        Vec2 from{std::uniform_real_distribution(kSwipeLeft, kSwipeRight)(swipes_),
                  std::uniform_real_distribution(kSwipeBottom, kSwipeTop)(swipes_)};
        double angle = std::uniform_int_distribution(0, 7)(swipes_) * std::numbers::pi / 4;
        swipeEnd_ = Vec2{from.x + kSwipeLength * float(std::sin(angle)),
                         from.y + kSwipeLength * float(std::cos(angle))};
        finger_ = make<Touch>(1);
        finger_->begin(director().designToView(from));
        director().touchDispatcher().dispatch(TouchPhase::Began, {finger_.get()});
    }

    void dispatch(TouchPhase phase, Vec2 at) {
        finger_->moveTo(director().designToView(at));
        director().touchDispatcher().dispatch(phase, {finger_.get()});
    }

    static Director& director() { return Director::instance(); }

    std::filesystem::path folder_;
    SilentActivity activity_;
    std::mt19937 swipes_{kSwipeSeed};
    int framesToSwipe_ = kSwipeGapMax;
    std::optional<Vec2> swipeEnd_;
    Ptr<Touch> finger_;
};

PlaySession& session() {
    static PlaySession s;
    return s;
}

// Frames of the play scene of stage round 128 under random swipes, drawn into the null
// renderer; every run begins with a new round, and a round that ends is followed by a new one
// outside the measured time (see PlaySession::frame). Argument: whether the engine's records are
// taken every frame (1) or kept (0, as by a host that never reads them).
//
// Counters: `fps`, frames per second (of wall time, one over the Time column, where the run
// uses real time; otherwise of CPU time);
// quads drawn per frame; rounds played, cleared and lost; `roundStartMs`, the mean wall time of
// building a new round; the process's peak and current resident sizes at the end of the run (run
// one benchmark per process, with --benchmark_filter, for a peak of its own); the log lines and
// audio calls held.
void BM_PlayRound128(benchmark::State& state) {
    PlaySession& play = session();
    play.takeRecords = state.range(0) != 0;
    play.startRound();
    play.step();
    int started = play.roundsStarted, cleared = play.roundsCleared, lost = play.roundsLost;
    auto buildTime = play.roundStartTime;
    size_t quads = play.quadsDrawn;
    for (auto _ : state) play.frame(&state);
    int rounds = play.roundsStarted - started;
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rounds"] = rounds;
    state.counters["cleared"] = play.roundsCleared - cleared;
    state.counters["lost"] = play.roundsLost - lost;
    state.counters["quadsPerFrame"] = double(play.quadsDrawn - quads) / double(state.iterations());
    state.counters["roundStartMs"] = (play.roundStartTime - buildTime).count() / rounds;
    state.counters["peakRssMiB"] = peakRssMiB();
    state.counters["rssMiB"] = currentRssMiB();
    state.counters["logLines"] = double(log::lines().size());
    if (RecordingAudio* recorder = PlaySession::recordingAudio())
        state.counters["audioCalls"] = double(recorder->calls().size());
}
// Wall time throughout, so `fps` is one over the Time column.
BENCHMARK(BM_PlayRound128)
    ->ArgName("takeRecords")
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
// Long runs for the memory figures: 10,000 against 40,000 frames shows growth.
BENCHMARK(BM_PlayRound128)
    ->ArgName("takeRecords")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayRound128)
    ->ArgName("takeRecords")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(36000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayRound128)
    ->ArgName("takeRecords")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(40000)
    ->Unit(benchmark::kMicrosecond);

// Starting a round: building the play scene of stage round 128 and running its first frame, in
// which the scene it replaces (the previous round's) goes and the new one enters, updates and is
// drawn. The time of each iteration is one round start.
void BM_RoundStart128(benchmark::State& state) {
    PlaySession& play = session();
    play.takeRecords = true;
    for (auto _ : state) {
        play.startRound();
        play.step();
    }
}
BENCHMARK(BM_RoundStart128)->Unit(benchmark::kMillisecond);

}  // namespace
