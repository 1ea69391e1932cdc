#include "soak.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "autopilot.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/message_box.h"
#include "engine/store.h"
#include "game_host.h"
#include "game_sections.h"
#include "interrupts.h"
#include "online/BVScore.h"
#include "online/JNIBridge.h"
#include "online/URLDelegator.h"
#include "play/PlayUI.h"
#include "runner.h"
#include "screens/OptionSetting.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "screens/Tutorial.h"
#include "screens_json.h"
#include "soak_answers.h"
#include "soak_input.h"
#include "soak_memory.h"
#include "soak_random.h"
#include "soak_tally.h"

namespace headless::soak {
namespace {

namespace fs = std::filesystem;

constexpr long kReportEvery = 100000;
// Frames between two steps towards a leg's screen, so each step's animation can play out.
constexpr long kRouteEvery = 40;
// A leg that has not reached its screen after this many frames jumps there, as a test would.
constexpr long kJumpAfter = 1500;
constexpr long kGiveUpAfter = 4 * kJumpAfter;
// The warm-up: the first tenth of the run, and at least the first 100,000 frames, in which the
// engine makes what it keeps for the life of its director (such as the texture cache's atlas
// pages, up to 16 MiB each) and the sanitizer build's quarantine of freed blocks fills.
constexpr long kWarmUpFrames = 100000;
// The floor of the heap in use in the last tenth of the run may lie above its floor in the second
// half of the warm-up by this much: a leak of ten bytes a frame over a million frames passes it.
// The heap, not resident memory, is judged: resident memory also holds the allocator's caches
// and the sanitizer's quarantine. Runs shorter than kJudgedFrames are not judged: their last
// tenth is too close to the warm-up.
constexpr long kHeapMarginKib = 8 * 1024;
constexpr long kJudgedFrames = 400000;
constexpr long kHeapSampleEvery = 100;
// A pending request is answered after 20 frames on average.
constexpr int kAnswerOdds = 20;
constexpr int kMaxAssertTexts = 10;

enum class Hands { random, bot };

// A stretch of the run: get to `screen` (in play mode `mode` where it matters), then play it for
// `frames` frames with the given hands.
struct Leg {
    const char* screen;
    int mode;
    Hands hands;
    long frames;
};

// One tour of the game; the soak goes round it until its frames are spent. Every screen comes in
// the first few thousand frames, so a short run reaches them all too. The garage is a room of the
// unlimited lobby; the stage lobby has its ship list on the panel.
constexpr Leg kTour[] = {
    {"title", 0, Hands::random, 900},     {"options", 0, Hands::random, 1800},
    {"tutorial", 1, Hands::random, 1500}, {"lobby", 1, Hands::random, 600},
    {"play", 1, Hands::random, 1200},     {"garage", 2, Hands::random, 1200},
    {"play", 2, Hands::random, 1200},     {"play", 1, Hands::bot, 8000},
    {"play", 2, Hands::bot, 8000},        {"lobby", 2, Hands::random, 900},
    {"garage", 2, Hands::random, 900},    {"lobby", 1, Hands::random, 900},
};

class Soak {
  public:
    Soak(const SoakOptions& options, std::ostream& err)
        : options_(options), err_(err), rng_(uint32_t(options.seed)), input_(runner_, rng_) {}

    int run(std::ostream& out);

  private:
    void launch();
    void relaunch();
    std::string screen() const;
    void playLeg(const Leg& leg);
    void prepare(const Leg& leg);
    void steer(const Leg& leg);
    void jumpTo(const Leg& leg);
    void step();
    void tallyScreen(const std::string& now);
    void answerRequests(Hands hands);
    void drain();

    SoakOptions options_;
    std::ostream& err_;
    std::mt19937 rng_;
    Runner runner_;
    RandomInput input_;
    std::unique_ptr<GameHost> game_;
    std::unique_ptr<bot::Autopilot> autopilot_;  // one a launch: it follows the game's screens
    SoakTally tally_;
    std::string last_;
    long roundFrames_ = 0;
    int roundMode_ = 0;
    bool jumped_ = false;
    long warmAt_ = 0;
    MemoryFigures memory_;
};

void Soak::launch() {
    GameOptions options;
    options.seed = options_.seed + tally_.relaunches;
    options.dataDir = options_.dataDir;
    game_ = std::make_unique<GameHost>(options);
    autopilot_ = std::make_unique<bot::Autopilot>();
}

// The player left through the exit question: the game starts again on the same data, as a new
// process would.
void Soak::relaunch() {
    input_.liftAll();
    autopilot_.reset();
    game_.reset();
    BVScore::purgeSharedObject();
    URLDelegator::purgeInstance();
    JNIBridge::purgeInstance();
    eng::Director::resetInstance();
    ++tally_.relaunches;
    launch();
    last_.clear();
}

std::string Soak::screen() const {
    std::string name = sceneName();
    if (name == "lobby") {
        auto* lobby = findLayer<SpaceStation>(eng::Director::instance().currentScene());
        if (lobby && lobby->stationState == SpaceStation::kGarageOpen) return "garage";
    }
    return name;
}

void Soak::prepare(const Leg& leg) {
    DBClass* store = DBClass::sharedInstance();
    eng::KeyValueStore& defaults = *store->userDefaults;
    if (std::string(leg.screen) == "tutorial" && store->tutorialDone) {
        // The tutorial comes only until it is done: forget that it was, so it comes back.
        store->tutorialDone = false;
        defaults.setBool("tutorial", false);
        defaults.flush();
        ++tally_.tutorialResets;
    }
    // The bot walks from the title to the lobby of the store's play mode.
    if (leg.hands == Hands::bot) store->playMode = leg.mode;
    if (std::string(leg.screen) == "garage" && chance(rng_, 2)) {
        // Coins to buy ships with, as deep play would have brought.
        store->coins += 3000;
        defaults.setInt("myCoin", store->coins);
        defaults.flush();
    }
}

// One step towards the leg's screen from wherever the game is.
void Soak::steer(const Leg& leg) {
    // An open alert stands in the way: its first button dismisses it (the exit question's first
    // button stays).
    if (input_.tapAlertButton(true)) return;
    const std::string now = screen(), target = leg.screen;
    DBClass* store = DBClass::sharedInstance();
    if (now == "title") {
        auto* title = findLayer<StartMenu>(eng::Director::instance().currentScene());
        int type = target == "options" ? StartMenuButton::kOption
                                       : (leg.mode ? leg.mode : StartMenuButton::kStage);
        if (type != StartMenuButton::kOption) {
            // Play needs a nickname and a country, which random typing may have left empty.
            eng::KeyValueStore& defaults = *store->userDefaults;
            if (defaults.getString("nickname", "").empty()) defaults.setString("nickname", "soak");
            if (defaults.getString("country", "").empty()) defaults.setString("country", "jp");
            defaults.flush();
        }
        if (StartMenuButton* button = title ? title->buttonOfType(type) : nullptr)
            input_.tapNode(button);
    } else if (now == "options") {
        input_.tapMenuItem(OptionSetting::kCloseTag);
    } else if (now == "lobby") {
        // Buttons act only once the lobby waits for the player; a tap during its animations
        // would land on what slides in under it.
        auto* lobby = findLayer<SpaceStation>(eng::Director::instance().currentScene());
        if (!lobby || lobby->stationState != SpaceStation::kChoosing) return;
        // A lobby of the other mode is left for the title, where the mode is chosen.
        if (leg.mode && store->playMode != leg.mode)
            input_.tapMenuItem(SpaceStation::kExitTag);
        else if (target == "garage")
            input_.tapMenuItem(SpaceStation::kGarageTag);
        else if (target == "play")
            input_.tapMenuItem(SpaceStation::kStartTag);
        else
            input_.tapMenuItem(SpaceStation::kExitTag);
    } else if (now == "garage") {
        input_.tapMenuItem(SpaceStation::kGarageCloseTag);
    } else if (now == "play" && store->paused) {
        input_.tapMenuItem(PlayUI::kResumeItemTag);
    } else if (now == "tutorial") {
        // Each mission asks for swipes one way: right, left, up, down, up-right, up-left.
        static constexpr eng::Vec2 kMissions[] = {{60, 0},  {-60, 0}, {0, 60},
                                                  {0, -60}, {45, 45}, {-45, 45}};
        auto* tutorial = findLayer<Tutorial>(eng::Director::instance().currentScene());
        int mission = tutorial ? tutorial->tutorialStep - 2 : -1;
        if (mission >= 0 && mission < int(std::size(kMissions)))
            input_.swipe({240, 144}, kMissions[mission], 2);
    }
    // A round ends by itself, in the lobby; random hands go on meanwhile.
}

void Soak::jumpTo(const Leg& leg) {
    DBClass* store = DBClass::sharedInstance();
    if (leg.mode) store->playMode = leg.mode;
    std::string target = leg.screen == std::string("garage") ? "lobby" : leg.screen;
    if (auto factory = GameApplication::startSceneNamed(target)) {
        eng::Ptr<eng::Scene> scene = factory();
        eng::Director::instance().replaceScene(scene.get());
        jumped_ = true;
    }
}

void Soak::answerRequests(Hands hands) {
    std::vector<int32_t> ids;
    for (const auto& [id, receiver] : URLDelegator::getInstance()->pending())
        if (chance(rng_, kAnswerOdds)) ids.push_back(id);
    for (int32_t id : ids) {
        if (!URLDelegator::getInstance()->isPending(id)) continue;
        const RunnerActivity::Request* asked = game_->activity().request(id);
        // Bot play wants to go on: mostly sound answers there, a real mix elsewhere.
        int roll = uniform(rng_, 1, 20);
        AnswerKind kind = roll <= (hands == Hands::bot ? 18 : 14) ? AnswerKind::valid
                          : roll % 2                              ? AnswerKind::empty
                                                                  : AnswerKind::garbage;
        game_->answer(id, answerFor(asked ? asked->url : "", asked && asked->webView, kind, rng_));
        ++tally_.answers;
    }
}

// What the runner would hand to a dump: taken every frame, so only the game keeps memory.
void Soak::drain() {
    game_->activity().takeCallsJson();
    eng::log::takeLines();
    if (eng::RecordingAudio* recorder = eng::recordingAudio()) recorder->takeCalls();
    for (const eng::MessageBox& box : eng::takeShownMessageBoxes()) {
        if (box.title != "Assert error") continue;
        if (++tally_.assertBoxCount <= kMaxAssertTexts) tally_.assertBoxes.push_back(box.text);
    }
}

void Soak::tallyScreen(const std::string& now) {
    SoakTally::Screen& entry = tally_.byScreen[now];
    if (now != last_) {
        ++entry.entries;
        if (jumped_) ++entry.jumps;
        if (last_ == "play" && (now == "lobby" || now == "garage") && !jumped_) {
            SoakTally::Rounds& rounds = roundMode_ == 2 ? tally_.unlimited : tally_.stage;
            ++rounds.played;
            if (DBClass::sharedInstance()->lastRoundResult == SpaceStation::kCleared)
                ++rounds.cleared;
            rounds.longestFrames = std::max(rounds.longestFrames, roundFrames_);
        }
        if (now == "play") {
            roundFrames_ = 0;
            roundMode_ = DBClass::sharedInstance()->playMode;
        }
        last_ = now;
    }
    jumped_ = false;
    ++entry.frames;
    if (now == "play") ++roundFrames_;
}

void Soak::step() {
    // The exit question's "ok" (a touch before the frame) or anything in the last frame may have
    // ended the game.
    if (eng::Director::instance().hasEnded()) relaunch();
    tallyScreen(screen());
    eng::Director::instance().step(Runner::kFrame);
    ++tally_.frames;
    drain();
    if (tally_.frames % kHeapSampleEvery == 0) {
        long heap = heapInUseKib();
        auto lower = [heap](long& floor) { floor = floor ? std::min(floor, heap) : heap; };
        if (tally_.frames > warmAt_ / 2 && tally_.frames <= warmAt_) lower(memory_.warmHeapFloor);
        if (tally_.frames > options_.frames - options_.frames / 10) lower(memory_.endHeapFloor);
    }
    if (tally_.frames == warmAt_) memory_.warmRss = residentKib();
    if (tally_.frames % kReportEvery == 0)
        err_ << "soak: " << tally_.progressLine(residentKib(), peakResidentKib(), heapInUseKib())
             << std::endl;
}

// Whether the bot can take the game on from `now`: it plays running rounds, starts them from the
// lobby of its mode and walks there from the title; other screens (and a round the random hands
// paused) are steered out of first.
bool botTakesOver(const std::string& now, int mode) {
    DBClass* store = DBClass::sharedInstance();
    if (now == "lobby") return store->playMode == mode;
    if (now == "play") return !store->paused;
    return now == "title";
}

void Soak::playLeg(const Leg& leg) {
    prepare(leg);
    const bool bot = leg.hands == Hands::bot;
    // Frames in the leg's screen, and frames away from it since the last time there.
    long there = 0, away = 0;
    while (there < leg.frames && tally_.frames < options_.frames && away < kGiveUpAfter &&
           !interruption()) {
        const std::string now = screen();
        bool arrived = now == leg.screen;
        if (bot && botTakesOver(now, leg.mode)) {
            autopilot_->beforeFrame();
            tally_.botRounds += long(autopilot_->takeFinishedRounds().size());
        } else if (arrived && !bot) {
            input_.frame();
        } else {
            if (!bot && (now == "tutorial" || now == "play"))
                input_.frame();
            else
                input_.advance();
            if (away % kRouteEvery == 0) steer(leg);
            if (away > 0 && away % kJumpAfter == 0) jumpTo(leg);
        }
        answerRequests(leg.hands);
        step();
        if (arrived) {
            ++there;
            away = 0;
        } else {
            ++away;
        }
    }
    input_.liftAll();
}

int Soak::run(std::ostream& out) {
    // Before anything is made that an interrupt must remove.
    catchInterrupts();
    bool ownData = options_.dataDir.empty();
    if (ownData) {
        std::string pattern = (fs::temp_directory_path() / "tumbleport-soak-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            err_ << "soak: cannot make a temporary data folder\n";
            return 1;
        }
        options_.dataDir = pattern;
    }
    eng::log::setEcho(false);
    warmAt_ = std::max(kWarmUpFrames, options_.frames / 10);
    auto started = std::chrono::steady_clock::now();
    launch();
    for (size_t leg = 0; tally_.frames < options_.frames && !interruption(); ++leg)
        playLeg(kTour[leg % std::size(kTour)]);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    memory_.rss = residentKib();
    memory_.peakRss = peakResidentKib();
    memory_.heap = heapInUseKib();
    memory_.heapMargin = kHeapMarginKib;
    memory_.judged = options_.frames >= kJudgedFrames;
    tally_.typedTexts = input_.typedTexts();
    game_.reset();
    eng::KeyValueStore::instance().close();
    if (ownData) {
        std::error_code ignored;
        fs::remove_all(options_.dataDir, ignored);
    }
    if (interruption()) {
        err_ << "soak: interrupted after " << tally_.frames << " frames\n";
        return interruptedStatus();
    }

    out << tally_.json(seconds, memory_) << std::endl;
    err_ << "soak: " << tally_.progressLine(memory_.rss, memory_.peakRss, memory_.heap) << "\n";
    int status = 0;
    if (!memory_.bounded()) {
        err_ << "soak: the floor of the heap in use rose from " << memory_.warmHeapFloor
             << " KiB late in the warm-up to " << memory_.endHeapFloor
             << " KiB in the last tenth, more than the margin of " << kHeapMarginKib << " KiB\n";
        status = 1;
    }
    for (const std::string& name : tally_.missing()) {
        err_ << "soak: never reached: " << name << "\n";
        status = 1;
    }
    return status;
}

}  // namespace

int runSoak(const SoakOptions& options, std::ostream& out, std::ostream& err) {
    return Soak(options, err).run(out);
}

}  // namespace headless::soak
