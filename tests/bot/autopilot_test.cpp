#include "autopilot.h"
#include "observer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "engine/director.h"
#include "engine/touch.h"
#include "engine_fixture.h"
#include "field/BackIMGs.h"
#include "field/SpaceStationStreet.h"
#include "field/TimeLimit.h"
#include "play/MainGame.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "ship/Pod.h"

namespace {

// Every touch the dispatch hands out, by finger, in order.
class TouchSpy : public eng::StandardTouchDelegate {
  public:
    struct Event {
        eng::TouchPhase phase;
        eng::Vec2 at;
    };
    void touchesBegan(const eng::TouchList& t) override { note(eng::TouchPhase::Began, t); }
    void touchesMoved(const eng::TouchList& t) override { note(eng::TouchPhase::Moved, t); }
    void touchesEnded(const eng::TouchList& t) override { note(eng::TouchPhase::Ended, t); }
    void touchesCancelled(const eng::TouchList& t) override { note(eng::TouchPhase::Cancelled, t); }

    std::map<int, std::vector<Event>> fingers;
    int swipesThisFrame = 0;  // moves of 30 units or more from where the finger went down

  private:
    void note(eng::TouchPhase phase, const eng::TouchList& touches) {
        for (eng::Touch* t : touches) {
            auto& events = fingers[t->id()];
            events.push_back({phase, t->location()});
            eng::Vec2 d = t->location() - events.front().at;
            if (phase == eng::TouchPhase::Moved && std::hypot(d.x, d.y) >= 30) ++swipesThisFrame;
        }
    }
};

class AutopilotTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        store = DBClass::sharedInstance();
        srand48(kSeed);  // the store seeds the generator from the clock
    }
    void TearDown() override {
        director().touchDispatcher().removeDelegate(&spy);
        EngineTest::TearDown();
    }

    // Round 1 of stage play, as the lobby starts it.
    MainGame* startRound() {
        store->playMode = 1;
        store->round = 1;
        director().replaceScene(MainGame::mainGameScene().get());
        step();
        return game();
    }
    MainGame* game() {
        eng::Scene* scene = director().currentScene();
        return scene ? scene->firstChildOfType<MainGame>() : nullptr;
    }
    // One frame as a host runs it with the bot.
    void play(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            autopilot.beforeFrame();
            step();
        }
    }
    // Frames until a round has ended (at most `limit`); the rounds that ended.
    std::vector<bot::RoundOutcome> playUntilRoundEnds(int limit) {
        std::vector<bot::RoundOutcome> ended;
        for (int i = 0; i < limit && ended.empty(); ++i) {
            play();
            ended = autopilot.takeFinishedRounds();
        }
        return ended;
    }

    DBClass* store = nullptr;
    bot::Autopilot autopilot;
    TouchSpy spy;
};

TEST_F(AutopilotTest, MovesTheShuttleOnlyWithSwipesThroughTheTouchDispatch) {
    ASSERT_TRUE(startRound());
    director().touchDispatcher().addStandardDelegate(&spy, -1);
    const Pod& pod = *store->pod;
    float startY = pod.position.y;
    int moves = 0, swipes = 0;
    for (int frame = 0; frame < 300; ++frame) {
        bool wasMoving = pod.moving;
        spy.swipesThisFrame = 0;
        play();
        swipes += spy.swipesThisFrame;
        // A move starts only in a frame whose touches held a swipe, or from the one queued.
        if (!wasMoving && pod.moving) {
            ++moves;
            EXPECT_EQ(spy.swipesThisFrame, 1) << "frame " << frame;
        }
    }
    EXPECT_GT(pod.position.y, startY + 5 * 32) << "it climbs";
    EXPECT_GE(swipes, moves);
    // Each finger goes down, slides and lifts, as a person's does.
    ASSERT_GT(spy.fingers.size(), 5u);
    for (const auto& [id, events] : spy.fingers) {
        EXPECT_EQ(events.front().phase, eng::TouchPhase::Began) << "finger " << id;
        if (events.back().phase == eng::TouchPhase::Ended) {
            EXPECT_GE(events.size(), 3u) << "finger " << id;
        }
    }

    // With the touch dispatch shut, the bot cannot move the shuttle at all.
    director().touchDispatcher().setEnabled(false);
    play(30);  // the move under way ends
    eng::Vec2 held = pod.position;
    play(200);
    EXPECT_EQ(pod.position, held);
}

TEST_F(AutopilotTest, ClimbsOntoTheStationAndRecordsTheClearedRound) {
    MainGame* round = startRound();
    ASSERT_TRUE(round);
    // The station in the row above the shuttle.
    BackIMGs& field = *round->field;
    int y = int(store->pod->position.y) + BackIMGs::kCell;
    std::string key = TestProgramFunc::sharedInstance()->cellKeyFromPoint({0, float(y)});
    field.streets.erase(key);
    auto station = eng::make<SpaceStationStreet>();
    station->createStreet(kStreetSpaceStation, y, field.restInterval + 1);
    field.streets[key] = station;
    field.upperLayer->addChild(station.get(), station->kind + StreetParent::kZBase);

    std::vector<bot::RoundOutcome> ended = playUntilRoundEnds(120);
    ASSERT_EQ(ended.size(), 1u);
    const bot::RoundOutcome& r = ended.front();
    EXPECT_TRUE(r.cleared);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.round, 1);
    EXPECT_EQ(r.deathCause, "");
    EXPECT_TRUE(r.hits.empty());
    EXPECT_GT(r.frames, 8);
    EXPECT_LT(r.frames, 30);
    EXPECT_NE(director().currentScene()->firstChildOfType<SpaceStation>(), nullptr);
}

TEST_F(AutopilotTest, RecordsACatchByTheDrill) {
    MainGame* round = startRound();
    ASSERT_TRUE(round);
    // The drill just short of the shuttle: caught at the next drill check.
    TimeLimit& drill = *round->field->timeLimit;
    drill.drillLine = int(store->pod->position.y) - 100;
    std::vector<bot::RoundOutcome> ended = playUntilRoundEnds(30);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(ended.front().cleared);
    EXPECT_EQ(ended.front().deathCause, "drill");
    EXPECT_EQ(ended.front().livesLost, 0);
}

TEST_F(AutopilotTest, UnderTheBlindCoverItSeesOnlyTheWindowRoundTheShuttle) {
    MainGame* round = startRound();
    ASSERT_TRUE(round);
    play(200);  // up among the streets
    Pod& pod = *store->pod;
    auto farthest = [&pod](const bot::World& world) {
        float most = 0;
        for (const bot::Slider& s : world.sliders) {
            float dx = s.box.x + s.box.w / 2 - (pod.position.x + 16);
            float dy = s.box.y + s.box.h / 2 - (pod.position.y + 16);
            most = std::max(most, std::hypot(dx, dy));
        }
        return most;
    };
    bot::Observer open;
    EXPECT_GT(farthest(open.look(*round)), 100) << "the whole screen shows";
    // A bot that has seen nothing before the cover came knows only what its window shows.
    pod.effectFlags |= kPodBlind;
    bot::Observer covered;
    EXPECT_LT(farthest(covered.look(*round)), 60);
    pod.effectFlags &= ~kPodBlind;
}

TEST_F(AutopilotTest, WalksFromTheTitleToTheLobbyAndStartsTheRound) {
    // A returning player: nickname, country and the tutorial done; stage play, with "option"
    // at the front of the carousel, so the bot has to turn it.
    store->userDefaults->setString("nickname", "bot");
    store->userDefaults->setString("country", "us");
    store->tutorialDone = true;
    store->joined = true;
    store->playMode = 1;
    store->titleChoice = 4;
    director().replaceScene(StartMenu::startScene().get());
    step();
    bool sawLobby = false;
    for (int frame = 0; frame < 2000 && !game(); ++frame) {
        play();
        eng::Scene* scene = director().currentScene();
        sawLobby = sawLobby || (scene && scene->firstChildOfType<SpaceStation>());
    }
    EXPECT_TRUE(sawLobby);
    ASSERT_NE(game(), nullptr) << "the lobby's start was pressed";
    EXPECT_EQ(store->playMode, 1);
}

}  // namespace
