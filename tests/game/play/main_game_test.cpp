// The play scene's round flow: set-up, lives, retries, pause and resume, the exit question, the
// death sequence and a cleared round.
#include <algorithm>
#include <vector>

#include "engine/label.h"
#include "engine/store.h"
#include "field/DoorStreet.h"
#include "field/LineBoomStreet.h"
#include "field/OriginalStreet.h"
#include "field/SpaceStationStreet.h"
#include "field/SpeedStreet.h"
#include "field/StreetDescription.h"
#include "field/TeleportStreet.h"
#include "field/TrapStreet.h"
#include "field/WanderStreet.h"
#include "main_game_fixture.h"
#include "play/PlayUI.h"
#include "screens/SpaceStation.h"
#include "ship/Pod.h"
#include "ship/ShuttleParent.h"
#include "widgets/MyAlert.h"

namespace {

using play_test::FixedStreet;
using play_test::MainGameTest;
using Op = eng::RecordingAudio::Op;

// One street of every kind that runs an animation, made at consecutive rows from `y`.
struct EveryKind {
    // These are borrowed pointers. The field's street map and the layer given to addStreet() hold
    // the streets, so a value of this type is good only while its round's field lives.
    OriginalStreet* original = nullptr;
    SpeedStreet* speed = nullptr;
    LineBoomStreet* boom = nullptr;
    TrapStreet* trap = nullptr;
    TeleportStreet* teleport = nullptr;
    WanderStreet* wander = nullptr;

    // Whether the animation of each kind runs, in the order above; a street with several nodes
    // runs when every node does.
    std::vector<bool> running() const {
        // Starting from whether nodes exist keeps a street without nodes from counting as running,
        // which the loop alone would report because it would have nothing to disprove.
        bool telpo = !teleport->nodes.empty();
        for (TeleportNode* node : teleport->nodes)
            telpo = telpo && node->isScheduled(&TeleportNode::telpo);
        bool wandering = !wander->nodes.empty();
        for (WanderNode* node : wander->nodes)
            wandering = wandering && node->isScheduled(&WanderNode::wandering);
        return {original->isScheduled(&OriginalStreet::moveObstacle),
                speed->isScheduled(&SpeedStreet::moveCar),
                boom->isScheduled(&LineBoomStreet::myAnimation),
                trap->isScheduled(&TrapStreet::activityStreet),
                telpo,
                wandering};
    }
};

// Parentheses pick the count-and-value constructor, giving six entries, one for each kind in the
// order that running() returns them.
const std::vector<bool> kAllRunning(6, true);
const std::vector<bool> kNoneRunning(6, false);

// Adds to the fixture what the round flow tests share: streets with animations, the state of the
// scheduled callbacks, pause and resume requests, and a way through the lobby into the next round.
class RoundFlowTest : public MainGameTest {
  protected:
    // Fills six rows, 32 apart: with y = 1088 the original street lands on 1088 and the wander
    // street on 1248. The line boom and the trap are drawn in the upper layer, the others in the
    // street layer. The local pointers may go at the end because the map and the layers keep the
    // streets.
    EveryKind addEveryKind(int y) {
        BackIMGs& f = *game->field;
        EveryKind k;
        auto original = eng::make<OriginalStreet>();
        original->createStreet(kStreetOriginal, y, 224, 1.5);
        k.original = addStreet(original, f.streetLayer);
        auto speed = eng::make<SpeedStreet>();
        speed->createStreet(kStreetSpeedBuilt, y + 32);
        k.speed = addStreet(speed, f.streetLayer);
        auto boom = eng::make<LineBoomStreet>();
        boom->createStreet(kStreetLineBoom, y + 64);
        k.boom = addStreet(boom, f.upperLayer);
        auto trap = eng::make<TrapStreet>();
        trap->createStreet(kStreetTrap, y + 96);
        k.trap = addStreet(trap, f.upperLayer);
        auto teleport = eng::make<TeleportStreet>();
        teleport->createStreet(kStreetTeleport, y + 128);
        k.teleport = addStreet(teleport, f.streetLayer);
        auto wander = eng::make<WanderStreet>();
        wander->createStreet(kStreetWander, y + 160);
        k.wander = addStreet(wander, f.streetLayer);
        return k;
    }

    // The round's own callbacks: movement, collision check, drill check, the drill itself.
    std::vector<bool> roundRunning() const {
        // Callers compare by position, and one reads entries 0 to 2 by index, so the order must
        // stay. The first entry is false while the shuttle stands still, even in a round that is
        // running.
        return {game->isScheduled(&MainGame::moveBackground),
                game->isScheduled(&MainGame::checkBoom), game->isScheduled(&MainGame::timeOut),
                game->field->timeLimit->isScheduled(&TimeLimit::upperTimeLimit)};
    }

    // The volumes handed to the audio engine since the last take, effects then music.
    std::vector<float> volumesSet() {
        // takeCalls() empties the record, so calls that are not about volume are dropped here as
        // well. Read anything else of interest before calling this.
        std::vector<float> volumes;
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == Op::setEffectsVolume || call.op == Op::setMusicVolume)
                volumes.push_back(call.volume);
        return volumes;
    }

    // The scene acts on a pause bit only when pauseKind is 1, so it is set before the bit is
    // raised. Both handled requests leave pauseKind at 0 again, which is why each new request has
    // to set it.
    void request(int bit) {
        store->pauseKind = 1;
        store->setInterupt(bit);
    }

    // Looks only at direct children of the scene, so an alert that has been closed and removed no
    // longer counts.
    std::vector<MyAlert*> openAlerts() const {
        std::vector<MyAlert*> open;
        for (const auto& child : game->children())
            if (auto* alert = dynamic_cast<MyAlert*>(child.get())) open.push_back(alert);
        return open;
    }

    // Finger 7 differs from the default finger 1 of swipe(), and the touch ends where it began, so
    // it carries no direction.
    void tap(float x, float y) {
        touchDown(7, x, y);
        touchUp(7, x, y);
    }

    // The lobby when it is the running scene's only layer.
    SpaceStation* runningLobby() {
        // Gives null for another layer, such as a play scene, as well as for any other number of
        // children. Loops can therefore poll it each frame to learn when the lobby arrives or
        // leaves.
        eng::Scene* running = director().runningScene();
        if (running->childCount() != 1) return nullptr;
        return dynamic_cast<SpaceStation*>(running->children()[0].get());
    }

    // Steps the lobby until the player may choose, then presses its start button.
    void startFromLobby(SpaceStation* lobby) {
        // At 60 frames a second this waits at most ten seconds, so a lobby that never gets ready
        // fails the check below instead of hanging the run.
        for (int frame = 0; frame < 60 * 10 && lobby->stationState != SpaceStation::kChoosing;
             ++frame)
            step();
        // A failed ASSERT leaves only this helper and not the test that called it, so callers
        // check for themselves that a play scene is running afterwards.
        ASSERT_EQ(lobby->stationState, SpaceStation::kChoosing);
        eng::Vec2 start = lobby->startMenu->position();
        tap(start.x, start.y);
        for (int frame = 0; frame < 60 * 10 && runningLobby(); ++frame) step();
    }
};

TEST_F(RoundFlowTest, ARoundIsBuiltFromItsStartRecord) {
    // The store is shared and outlives a round, so it is filled with leftovers here. The checks
    // below then prove that building the scene resets them, not that they happened to be clear.
    store->roundScore = 55;
    store->paused = true;  // left over from a round that ended paused
    store->pausePending = true;
    startRound(1, 7, 3200, 3072, 9);

    EXPECT_EQ(store->currentScene, 3);
    EXPECT_EQ(activity.calls, std::vector<std::string>{"showAdmob()"});
    EXPECT_FALSE(store->paused);
    EXPECT_FALSE(store->pausePending);
    EXPECT_EQ(store->roundScore, 0);
    EXPECT_EQ(podAt(), eng::Vec2(224, 3200));
    EXPECT_EQ(game->startCreateHeight, 3072);
    // The final height is measured from the create height and not from the shuttle's row: 3072 +
    // 3040 = 6112, although the shuttle starts at 3200.
    EXPECT_EQ(game->finalHeight, 3072 + 3040);
    EXPECT_EQ(game->field->createHeight, 3072);
    EXPECT_EQ(game->field->zOrder(), 0);
    EXPECT_EQ(game->hud->zOrder(), 200);
    // The shuttle's position is a place in the field, while the sprite's is a place on the screen.
    // It stays at (240, 144) with the shuttle on row 3200, just as it would on row 128, and the
    // two effects sit on the same point.
    EXPECT_EQ(game->shuttleSprite->position(), eng::Vec2(240, 144));
    EXPECT_EQ(game->childByTag(200), game->hitEffect);
    EXPECT_EQ(game->childByTag(201), game->superEffect);
    for (eng::Sprite* effect : {game->hitEffect, game->superEffect}) {
        EXPECT_EQ(effect->zOrder(), 150);
        EXPECT_EQ(effect->position(), eng::Vec2(240, 144));
    }
    EXPECT_EQ(store->lifeLabel.get(), game->hud->lifeLabel);
    // The label has to show the lives after the scene has adjusted them; 3 is the least an early
    // round starts with.
    EXPECT_EQ(store->lifeLabel->string(), "3");
    EXPECT_EQ(game->shipKeys.size(), 7u);
    EXPECT_EQ(game->shipKeys[6], "ship_purple");

    EXPECT_EQ(game->reverseFactor, 1);
    EXPECT_TRUE(game->reverseRequested && game->unreverseRequested);
    EXPECT_EQ(game->rowFactor, 1);
    EXPECT_FALSE(game->noMoreStreets || game->dying || game->warningOn || game->itemLabelShown);
    EXPECT_TRUE(game->backKeyArmed);
    EXPECT_TRUE(game->isTouchEnabled());
    EXPECT_TRUE(game->isKeypadEnabled());
    EXPECT_TRUE(game->isScheduled(&MainGame::interuptProcess));
    // Movement is the one callback not yet scheduled, since it runs only while the shuttle has a
    // move to make.
    EXPECT_EQ(roundRunning(), (std::vector<bool>{false, true, true, true}));

    // Uses calls(), which leaves the record in place, and tests membership only, so neither the
    // order of loading nor extra sounds matter.
    std::vector<std::string> preloaded;
    for (const auto& call : recordedAudio().calls())
        if (call.op == Op::preloadEffect) preloaded.push_back(call.name);
    for (const char* sound :
         {"shuttleMove.m4a", "shuttleBoom.m4a", "coin_Sound_Effect.m4a", "lifeUp.m4a", "super.m4a",
          "item_take.m4a", "warning.m4a", "nearDrill.m4a", "iceCrash.m4a"})
        EXPECT_NE(std::find(preloaded.begin(), preloaded.end(), sound), preloaded.end()) << sound;
}

// The interrupt bits live in the shared store and interuptProcess is scheduled from the start, so
// a stale bit would be acted on in the very first frame and the new round would get no streets.
TEST_F(RoundFlowTest, ARoundStartsFromClearInterruptBits) {
    // Left over from a round whose shuttle died while its last move made the station.
    store->setInterupt(DBClass::kInterruptStopStreets);
    startRound(1, 1);
    step();
    EXPECT_FALSE(game->noMoreStreets);
    stopHazards();
    swipeUp();
    runMoves();
    // The move goes from row 128 to 160, and the street it makes lies at 384, which is 256 above
    // the starting row.
    EXPECT_NE(game->field->streetAtRow(384), nullptr) << "the first move up makes the first street";
}

// The cases sit on both sides of each limit. In mode 1 the cap is 2 lives from round 150 and 1
// from round 200; in mode 2 it is 2 from round 10 and 1 from round 13. Raising comes before
// capping: 1 life in round 12 of mode 2 becomes 3 and is then cut to 2. Below the caps, extra
// lives are kept.
TEST_F(RoundFlowTest, LivesAreRaisedToTheBaseAndCappedLateInARun) {
    struct Case {
        int mode, round, ship, livesBefore, lives;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 3},   {1, 1, 0, 5, 5},   {1, 149, 0, 4, 4}, {1, 150, 0, 4, 2},
        {1, 199, 6, 6, 2}, {1, 200, 0, 4, 1}, {1, 260, 0, 0, 1}, {2, 9, 0, 5, 5},
        {2, 10, 0, 4, 2},  {2, 12, 0, 1, 2},  {2, 13, 6, 6, 1},  {2, 40, 2, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " round " << c.round << " with " << c.livesBefore);
        pod().createShuttle(c.ship);
        // Set after createShuttle(), so the case's number holds whatever the new ship brings, and
        // before startRound(), which is what adjusts it.
        pod().lives = c.livesBefore;
        startRound(c.mode, c.round);
        EXPECT_EQ(pod().lives, c.lives);
        EXPECT_EQ(store->lifeLabel->string(), std::to_string(c.lives));
    }
}

// The count is kept in the user defaults under "SMD" plus the round number. The first five starts
// give no relief, the sixth gives 1, the fifteenth 10, and the sixteenth stays at 10.
TEST_F(RoundFlowTest, EveryStartOfAStageRoundCountsTowardsItsRetryRelief) {
    eng::KeyValueStore& defaults = *store->userDefaults;
    for (int attempt = 1; attempt <= 16; ++attempt) {
        startRound(1, 7);
        EXPECT_EQ(defaults.getInt("SMD7"), attempt);
        EXPECT_EQ(store->retryRelief, std::clamp(attempt - 5, 0, 10)) << "attempt " << attempt;
    }
    startRound(1, 8);  // every round counts on its own
    EXPECT_EQ(defaults.getInt("SMD8"), 1);
    EXPECT_EQ(store->retryRelief, 0);

    // This is the seventeenth start of round 7 and brings the relief back to 10, so the unlimited
    // round that follows has a value it could wrongly clear.
    startRound(1, 7);
    startRound(2, 3);  // unlimited rounds neither count nor reset the relief
    EXPECT_EQ(store->retryRelief, 10);
    // The default of -1 tells a key that was never written from a stored count of 0.
    EXPECT_EQ(defaults.getInt("SMD3", -1), -1);
    EXPECT_EQ(defaults.getInt("SMD7"), 17);
}

// Checks that a pause freezes the hazards, the drill and a move halfway through, and that a resume
// wakes only what was running before. Two sets of streets are needed: one near the shuttle that
// runs, and one far below that is mostly dormant.
TEST_F(RoundFlowTest, PauseAndResumeStopAndRestartEveryKind) {
    startRound(1, 30, 1024, 896);
    EveryKind near = addEveryKind(1024 + 64);
    // Rows that go dormant far below the shuttle, above a drill that has fallen far behind.
    game->field->timeLimit->drillLine = 1024 - 595;
    // These rows run from 560 to 720, 464 to 304 below the shuttle, and stay above the drill line
    // at 1024 - 595 = 429.
    EveryKind far = addEveryKind(1024 - 464);
    step(7);
    // A speed row this far below is no longer looked at; it fell asleep on the way up.
    far.speed->stopMovingCar();
    // The car leaves the tree and the flag below records it, so the row is asleep in full. The
    // resume must then leave it stopped, which farRunning checks.
    far.speed->removeChild(far.speed->car.get());
    far.speed->car->detached = true;
    ASSERT_EQ(near.running(), kAllRunning);
    // Original rows never go dormant.
    const std::vector<bool> farRunning{true, false, false, false, false, false};
    ASSERT_EQ(far.running(), farRunning);

    store->setInterupt(DBClass::kInterruptPause);  // not from the player: nothing happens
    step();
    EXPECT_FALSE(store->paused);
    EXPECT_EQ(near.running(), kAllRunning);

    swipeUp();
    // A move covers 32 at 3.2 a frame, about ten frames, so after three the pause catches it on
    // the way.
    step(3);
    const double progress = pod().moveProgress;
    ASSERT_GT(progress, 0);
    // Empties the record so that volumesSet() below sees only what the pause itself sent.
    recordedAudio().takeCalls();
    request(DBClass::kInterruptPause);
    step();
    EXPECT_TRUE(store->paused);
    EXPECT_EQ(store->pauseKind, 0);
    EXPECT_EQ(volumesSet(), (std::vector<float>{0, 0}));
    EXPECT_EQ(near.running(), kNoneRunning);
    EXPECT_EQ(roundRunning(), (std::vector<bool>{false, false, false, false}));
    // This callback has to survive the pause, because it is the one that handles the resume
    // request.
    EXPECT_TRUE(game->isScheduled(&MainGame::interuptProcess));

    // Nothing moves while paused, and swipes are ignored.
    const eng::Vec2 at = podAt();
    const int drill = game->field->timeLimit->drillLine;
    step(30);
    swipe(240, 100, 300, 100);
    step(5);
    EXPECT_EQ(podAt(), at);
    EXPECT_EQ(pod().moveProgress, progress);
    // A swipe made during the pause must not be queued either, or the shuttle would make that move
    // after the resume.
    EXPECT_EQ(pod().queuedMove, 0);
    EXPECT_EQ(game->field->timeLimit->drillLine, drill);

    store->pausePending = true;
    request(DBClass::kInterruptResume);
    step();
    EXPECT_FALSE(store->paused);
    EXPECT_FALSE(store->pausePending);
    EXPECT_EQ(store->pauseKind, 0);
    EXPECT_EQ(volumesSet(), (std::vector<float>{1, 1}));
    EXPECT_EQ(near.running(), kAllRunning);
    // The dormant rows stay stopped: a resume that started every street would wake hazards the
    // shuttle has long passed.
    EXPECT_EQ(far.running(), farRunning);
    // Movement is scheduled this time, unlike at the start of a round, because the pause
    // interrupted a move.
    EXPECT_EQ(roundRunning(), (std::vector<bool>{true, true, true, true}));

    // The move goes on where it stopped.
    runMoves();
    EXPECT_EQ(podAt(), eng::Vec2(224, 1024 + 32));
}

// The first press disarms the back key, so the second finds it disarmed and adds no alert. Only
// the cancel button arms it again, and without that the question could be asked just once a round.
TEST_F(RoundFlowTest, TheBackKeyOpensOneExitQuestionAndCancleArmsItAgain) {
    startRound(1, 1);
    pressBack();
    pressBack();
    ASSERT_EQ(openAlerts().size(), 1u);
    EXPECT_EQ(openAlerts()[0]->tag(), 999);
    EXPECT_EQ(openAlerts()[0]->zOrder(), 9999);
    EXPECT_FALSE(game->backKeyArmed);

    // The round goes on under the question.
    const int drill = game->field->timeLimit->drillLine;
    step(6);
    EXPECT_GT(game->field->timeLimit->drillLine, drill);
    EXPECT_FALSE(store->paused);

    // The two buttons lie 52 to either side of x = 240: 188 closes the question and 292 ends the
    // game.
    tap(188, 90);  // "cancle"
    EXPECT_TRUE(openAlerts().empty());
    EXPECT_TRUE(game->backKeyArmed);
    EXPECT_FALSE(director().hasEnded());

    pressBack();
    EXPECT_EQ(openAlerts().size(), 1u);
    tap(292, 90);  // "ok"
    EXPECT_TRUE(director().hasEnded());
}

// A strike only marks the shuttle as dying and schedules dieAfter. Its first tick stops the round
// and undoes item effects, and a later tick hands over to the lobby once the shake is far enough
// on.
TEST_F(RoundFlowTest, ADeathStopsTheRoundAtOnceAndHandsOverAfterTheShake) {
    startRound(1, 1);
    auto fatal = eng::make<FixedStreet>();
    fatal->createStreet(0, kStartY);
    // Put straight into the map without a layer: the collision check finds the street by its row,
    // so it need not be drawn.
    game->field->streets[play_test::rowKey(kStartY)] = fatal;
    step();
    // Speed, hit size and rotation are moved off their normal values so that the reset in the
    // first tick can be seen.
    pod().speed = 1.6;  // as if Slow ran
    pod().hitWidth = pod().hitHeight = 22;
    game->shuttleSprite->setRotation(30);
    fatal->code = 4;  // struck down

    int frame = 0;
    while (!game->dying && frame < 10) {
        step();
        ++frame;
    }
    ASSERT_TRUE(game->dying);
    EXPECT_TRUE(game->isScheduled(&MainGame::dieAfter));

    // The first tick, 0.1 s later, stops the round.
    step(5);
    EXPECT_EQ(store->lastRoundResult, 0);
    EXPECT_TRUE(game->isScheduled(&MainGame::timeOut));
    step();
    EXPECT_EQ(store->lastRoundResult, 2);
    EXPECT_FALSE(game->dying);
    EXPECT_FALSE(game->isTouchEnabled());
    EXPECT_EQ(roundRunning(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(pod().hitWidth, 32);
    EXPECT_EQ(pod().hitHeight, 32);
    EXPECT_EQ(pod().speed, 3.2);
    EXPECT_EQ(game->shuttleSprite->rotation(), 0);

    // The hand-over comes at the tick after the shake's seventh step: 0.5 s after the death.
    step(23);
    EXPECT_TRUE(game->isScheduled(&MainGame::dieAfter));
    EXPECT_LE(game->shakeStep, 6);
    step();
    EXPECT_FALSE(game->isScheduled(&MainGame::dieAfter));
    EXPECT_EQ(game->shakeStep, 0);
    // The director swaps scenes in the frame after the request, so the fade shows up only after
    // one more step.
    step();
    auto* fade = dynamic_cast<eng::FadeTransition*>(director().runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->duration(), 2.0f);
    ASSERT_EQ(fade->incoming()->childCount(), 1u);
    EXPECT_NE(dynamic_cast<SpaceStation*>(fade->incoming()->children()[0].get()), nullptr);
}

// The round must be lost even though the shuttle was already moving towards the station. If the
// move were allowed to finish, the same flight would count as both a death and a cleared round.
TEST_F(RoundFlowTest, ALastLifeLostToAnyHitStopsTheShuttleShortOfTheStation) {
    constexpr int kShuttleY = 3136;
    constexpr int kStationY = kShuttleY + 32;
    for (int code : {1, 3, 6, 7, 9}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        director().replaceScene(eng::Scene::create().get());  // away from the last hand-over
        step();
        store->maxRound = 4;
        store->lastRoundResult = 0;
        startRound(1, 4, kShuttleY, kShuttleY - 128, 11);
        // Only the drill is switched off. stopHazards() would also stop the collision check, which
        // is what takes the last life here.
        game->stopTimeOut();
        game->field->timeLimit->stopUpper();
        // Set after startRound(), which would raise a single life to 3.
        pod().lives = 1;
        auto station = eng::make<SpaceStationStreet>();
        station->createStreet(kStreetSpaceStation, kStationY, 12);
        addStreet(station, game->field->upperLayer);
        auto fatal = eng::make<FixedStreet>();
        fatal->createStreet(0, kShuttleY);
        game->field->streets[play_test::rowKey(kShuttleY)] = fatal;

        swipeUp();
        step(5);  // half way up: the shuttle would reach the station before the death stops it
        fatal->code = code;
        // Eight frames in all carry the shuttle at most 8 x 3.2 = 25.6 of the 32 to the station,
        // so it is still short of it when the hit lands.
        step(3);
        ASSERT_EQ(pod().lives, 0);
        EXPECT_FALSE(pod().moving);
        EXPECT_FALSE(game->isTouchEnabled());
        const eng::Vec2 at = podAt();
        swipeUp();
        // Twelve frames are enough for the first tick of the death and for the rest of the move,
        // had it not been stopped, so the shuttle would be at the station by now if it still flew.
        step(12);
        EXPECT_EQ(podAt(), at);
        EXPECT_LT(podAt().y, float(kStationY));
        EXPECT_EQ(store->round, 4);
        EXPECT_EQ(store->maxRound, 4);
        EXPECT_TRUE(station->unpassed);
        EXPECT_EQ(store->lastRoundResult, 2);
    }
}

// Once the death has stopped the round, a resume must not schedule its callbacks again, and a
// pause must not hold up the hand-over.
TEST_F(RoundFlowTest, PauseAndResumeAreIgnoredOnceTheDrillHasCaughtTheShuttle) {
    startRound(1, 1);
    game->field->timeLimit->drillLine = kStartY - 100;
    step(6);
    ASSERT_TRUE(game->dying);
    step(6);  // the death's first tick has stopped the round
    ASSERT_EQ(store->lastRoundResult, 2);

    request(DBClass::kInterruptPause);
    step();
    EXPECT_FALSE(store->paused);
    request(DBClass::kInterruptResume);
    step();
    EXPECT_EQ(roundRunning(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(pod().moving);

    // The hand-over comes on time: the shake is past its seventh step 0.5 s after the catch.
    int frames = 14;
    while (!dynamic_cast<eng::FadeTransition*>(director().runningScene()) && frames < 60) {
        step();
        ++frames;
    }
    EXPECT_LE(frames, 40);
}

TEST_F(RoundFlowTest, TheDrillAlarmStopsWhenTheRoundEnds) {
    // Reads the game's current sound handle at each call, so it serves both rounds. It also
    // empties the record, so it can be asked only once for each ending.
    auto alarmStopped = [this] {
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == Op::stopEffect && call.handle == eng::AudioHandle(game->warningSound))
                return true;
        return false;
    };
    // Caught by the drill: the alarm stops with the round, before the fade to the next scene.
    startRound(1, 1);
    game->field->timeLimit->drillLine = kStartY - 100;
    step(6);
    ASSERT_TRUE(game->dying);
    // A handle other than 0 shows that the alarm was really started; without this the stop could
    // be matched against no sound at all.
    ASSERT_NE(game->warningSound, 0);
    recordedAudio().takeCalls();
    step(6);
    ASSERT_EQ(store->lastRoundResult, 2);
    EXPECT_TRUE(alarmStopped());

    // A round cleared with the drill close behind.
    constexpr int kShuttleY = 3136;
    director().replaceScene(eng::Scene::create().get());
    step();
    startRound(1, 4, kShuttleY, kShuttleY - 128, 11);
    auto station = eng::make<SpaceStationStreet>();
    station->createStreet(kStreetSpaceStation, kShuttleY + 32, 12);
    addStreet(station, game->field->upperLayer);
    game->field->timeLimit->stopUpper();
    // At 200 below the shuttle the drill sets off the warning but does not catch it, as it does at
    // 100 below. With the drill itself stopped, the line stays there for the whole move.
    game->field->timeLimit->drillLine = kShuttleY - 200;
    step(6);
    ASSERT_TRUE(game->warningOn);
    recordedAudio().takeCalls();
    swipeUp();
    runMoves();
    ASSERT_EQ(store->lastRoundResult, 1);
    EXPECT_TRUE(alarmStopped());
}

// The shuttle holder is shared by all scenes, while the old field is still drawn during the fade.
// If a street still measured its distance to the shuttle, a reset by the next scene would make
// hazards appear or vanish on screen.
TEST_F(RoundFlowTest, NothingTheNextSceneDoesToTheShuttleReachesTheFadingField) {
    startRound(1, 30, 1024, 896);
    game->stopTimeOut();
    game->field->timeLimit->stopUpper();
    addEveryKind(1024 + 64);
    addEveryKind(1024 - 464);  // far below: asleep
    auto door = eng::make<DoorStreet>();
    door->createStreet(kStreetDoor, 1024 + 32);
    addStreet(door, game->field->streetLayer);
    auto fatal = eng::make<FixedStreet>();
    fatal->createStreet(0, 1024);
    game->field->streets[play_test::rowKey(1024)] = fatal;
    step(7);
    // Cleared so that the loop below ends on this death and not on an earlier result.
    store->lastRoundResult = 0;
    fatal->code = 4;
    for (int frame = 0; frame < 12 && store->lastRoundResult != 2; ++frame) step();
    ASSERT_EQ(store->lastRoundResult, 2);  // the death has stopped the round

    // Which hazards of the field are out of the drawing tree or asleep.
    auto asleep = [this] {
        // Goes through describe() so that one loop covers every kind; a street adds states only
        // for the parts it reports.
        std::vector<bool> states;
        for (StreetParent* street : game->field->streetsByRow()) {
            StreetDescription d;
            street->describe(d);
            // Obstacles, bricks and groups; the speed street's meteor; a line boom or trap row.
            for (const char* parts : {"obstacles", "brickCells", "groups"})
                for (const StreetDescription& part : d.list(parts))
                    states.push_back(part.flag("detached"));
            if (d.has("carDetached")) states.push_back(d.flag("carDetached"));
            if (d.has("dormant")) states.push_back(d.flag("dormant"));
        }
        return states;
    };
    const std::vector<bool> before = asleep();
    // Both states must be present, or a change in one direction could go unnoticed.
    ASSERT_NE(std::count(before.begin(), before.end(), false), 0);
    ASSERT_NE(std::count(before.begin(), before.end(), true), 0);
    pod().position = {0, 0};  // as the next scene resets the shuttle during the fade
    // Two ticks of 0.1 s pass, which is short of the hand-over at 0.5 s, so the same field is
    // still in place when it is compared.
    step(12);
    EXPECT_EQ(asleep(), before);
}

// Calls dieAfter directly with a chosen shake step, which pins the limit without depending on
// frame timing: 6 still waits, while 7 hands over and sets the step back to 0.
TEST_F(RoundFlowTest, TheHandOverWaitsUntilTheShakeHasPassedItsSeventhStep) {
    startRound(1, 1);
    eng::Scene* playing = director().runningScene();
    game->shakeStep = 6;
    game->dieAfter(0.1f);
    step();
    EXPECT_EQ(director().runningScene(), playing);
    game->shakeStep = 7;
    game->dieAfter(0.1f);
    EXPECT_EQ(game->shakeStep, 0);
    step();
    EXPECT_NE(dynamic_cast<eng::FadeTransition*>(director().runningScene()), nullptr);
}

// Clearing round 4 moves the store to round 5. When 5 is at least the old maxRound, the start
// record of round 5 is saved under the "startData5_" keys; for a replay below it, nothing stored
// may change.
TEST_F(RoundFlowTest, ClearingARoundPersistsTheNextRoundsStartWhenItReachesMaxRound) {
    struct Case {
        int mode, round, maxRoundBefore, maxRoundAfter;
        bool persisted;
    };
    const Case cases[] = {
        {2, 4, 3, 5, true},   // unlimited rounds raise it too
        {1, 4, 5, 5, true},   // the new round equals it
        {1, 4, 9, 9, false},  // a round replayed below it
    };
    constexpr int kShuttleY = 3136;
    constexpr int kStationY = kShuttleY + 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << c.round << " of " << c.maxRoundBefore);
        director().replaceScene(eng::Scene::create().get());  // away from the last hand-over
        step();
        eng::KeyValueStore& defaults = *store->userDefaults;
        // Zeroed for each case, so a record saved by the case before cannot pass for one saved
        // now.
        defaults.setInt("startData5_1", 0);
        defaults.setInt("startData5_2", 0);
        defaults.setInt("startData5_3", 0);
        defaults.setInt("maxRound", c.maxRoundBefore);
        store->maxRound = c.maxRoundBefore;
        store->newMaxRound = false;
        store->lastRoundResult = 0;
        startRound(c.mode, c.round, kShuttleY, kShuttleY - 128, 11);
        stopHazards();
        auto newStation = eng::make<SpaceStationStreet>();
        newStation->createStreet(kStreetSpaceStation, kStationY, 12);
        SpaceStationStreet* station = addStreet(newStation, game->field->upperLayer);

        swipeUp();
        runMoves();
        EXPECT_EQ(store->round, 5);
        EXPECT_EQ(store->maxRound, c.maxRoundAfter);
        EXPECT_EQ(defaults.getInt("maxRound"), c.maxRoundAfter);
        EXPECT_EQ(store->newMaxRound, c.persisted);
        // With the station on row 3168 the record is 3168 for the start height, 3168 - 128 = 3040
        // for the create height, and the 12 given to the station's createStreet().
        EXPECT_EQ(defaults.getInt("startData5_1"), c.persisted ? kStationY : 0);
        EXPECT_EQ(defaults.getInt("startData5_2"), c.persisted ? kStationY - 128 : 0);
        EXPECT_EQ(defaults.getInt("startData5_3"), c.persisted ? 12 : 0);
        EXPECT_EQ(store->lastRoundResult, 1);
        EXPECT_FALSE(station->unpassed);
        EXPECT_FALSE(game->isTouchEnabled());
        // A cleared round stops handling interrupts too, whereas a pause leaves this callback
        // running.
        EXPECT_FALSE(game->isScheduled(&MainGame::interuptProcess));
        EXPECT_EQ(roundRunning()[0] || roundRunning()[1] || roundRunning()[2], false);

        // One step is enough: the lobby is the running scene at once, without the two-second
        // transition that follows a death.
        step();  // the hand-over needs no fade
        EXPECT_NE(runningLobby(), nullptr);
    }
}

// Follows the start record all the way round: the station writes it, the lobby reads it back and
// the new scene is built from it.
TEST_F(RoundFlowTest, TheNextRoundStartsWhereTheClearedOneEnded) {
    store->maxRound = 1;
    startRound(1, 1, 3040, 2912, 20);
    stopHazards();
    auto station = eng::make<SpaceStationStreet>();
    station->createStreet(kStreetSpaceStation, 3072, 21);
    addStreet(station, game->field->upperLayer);
    swipeUp();
    runMoves();
    step();

    // The lobby starts round 2 from what the cleared round persisted.
    SpaceStation* lobby = runningLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->selectedRound, 2);
    // Wiped so that the right values can come only from the saved record and not from what the
    // last round left in memory.
    store->startPoint->startHeight = 0;
    store->startPoint->createHeight = 0;
    startFromLobby(lobby);
    auto* next = dynamic_cast<MainGame*>(director().runningScene()->children()[0].get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(store->round, 2);
    EXPECT_EQ(podAt(), eng::Vec2(224, 3072));
    EXPECT_EQ(next->startCreateHeight, 3072 - 128);
    EXPECT_EQ(next->field->restInterval, 21);
}

// Plays with every hazard on and a scene from the game's own factory. The fixture's game pointer
// stays null, so its helpers that need a game cannot be used here.
TEST_F(RoundFlowTest, ARoundFromTheSceneFactoryClimbsUnderSwipesAndEndsInTheLobby) {
    store->playMode = 1;
    store->setRound(1);
    director().replaceScene(MainGame::mainGameScene().get());
    step();
    auto* play = dynamic_cast<MainGame*>(director().runningScene()->children()[0].get());
    ASSERT_NE(play, nullptr);
    for (int move = 1; move <= 4; ++move) {
        swipeUp();
        runMoves();
        // Each swipe climbs exactly one row of 32, so the four moves end on 160, 192, 224 and 256.
        EXPECT_EQ(podAt(), eng::Vec2(224, float(kStartY + 32 * move)));
    }
    EXPECT_FALSE(play->field->streets.empty());

    // Left alone, the shuttle is hit or caught by the drill, and the run ends.
    SpaceStation* lobby = nullptr;
    // The limit is 30 seconds of frames, which has to cover the drill's climb, the shake and the
    // fade to the lobby.
    for (int frame = 0; frame < 60 * 30 && !lobby; ++frame) {
        step();
        lobby = runningLobby();
    }
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(store->lastRoundResult, 2);
    // A stage round lost is tried again.
    startFromLobby(lobby);
    EXPECT_NE(dynamic_cast<MainGame*>(director().runningScene()->children()[0].get()), nullptr);
    // The retry begins on row 128 again, so the four rows climbed before the loss are not kept.
    EXPECT_EQ(podAt(), eng::Vec2(224, kStartY));
}

}  // namespace
