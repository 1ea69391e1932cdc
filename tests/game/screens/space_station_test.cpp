// The lobby between rounds: the arrivals, the docking and leaving animations, the round report
// and its gauge, the unlimited sign-in, the score count, medals, the round selector, the ship list
// and the garage's purchases, and answers that come after the lobby is gone.
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/language.h"
#include "engine/store.h"
#include "online/BVScore.h"
#include "online/MessageCipher.h"
#include "online/ServerSettings.h"
#include "play/MainGame.h"
#include "screen_fixture.h"
#include "screens/BackAsteroid.h"
#include "screens/OptionSetting.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "ship/Pod.h"
#include "widgets/MyAlert.h"
#include "widgets/TestLayerMaskDrag.h"

namespace {

using screens_test::ScreenTest;
using Op = eng::RecordingAudio::Op;

// Each state of a run and the frames it was seen at the end of, in order.
using StateRuns = std::vector<std::pair<int, int>>;

class SpaceStationTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The picture sizes the panels are laid out on.
        addPicture("dropship_single.png", 215, 300);
        addPicture("dropship1.png", 215, 300);
        for (const char* card : {"ship_red", "ship_yellow", "ship_lightgreen", "ship_green",
                                 "ship_seagreen", "ship_blue", "ship_purple"})
            addPicture(std::string(card) + "Card.png", 130, 184);
        addPicture("button_start.png", 120, 40);
        addPicture("button_exit.png", 80, 30);
        addPicture("button_garage.png", 100, 40);
        store->userDefaults->setInt("UNIQUEID", 7);
    }

    // A lobby entered after `arrival` (lastRoundResult) in play mode `mode`.
    SpaceStation* enter(int mode, int arrival) {
        store->playMode = mode;
        store->lastRoundResult = arrival;
        show(SpaceStation::spaceStationScene());
        return running<SpaceStation>();
    }

    // Steps until the lobby is in `state` (at most `limit` frames); the states seen on the way.
    StateRuns runUntil(SpaceStation* lobby, int state, int limit = 2000) {
        StateRuns runs;
        for (int frame = 0; frame < limit && running<SpaceStation>() == lobby; ++frame) {
            if (lobby->stationState == state && !runs.empty()) break;
            step();
            if (running<SpaceStation>() != lobby) break;
            if (runs.empty() || runs.back().first != lobby->stationState)
                runs.emplace_back(lobby->stationState, 0);
            ++runs.back().second;
        }
        return runs;
    }

    // Taps the centre of `node` on the screen.
    void tapOn(const eng::Node* node) {
        eng::Size size = node->contentSize();
        eng::Vec2 at = node->convertToWorldSpace({size.width / 2, size.height / 2});
        tap(at.x, at.y);
    }

    // Taps the item of the one-item menu `menu`.
    void tapMenu(const eng::Menu* menu) { tapOn(menu->children()[0].get()); }

    // The item of ship card `id` in the lobby's list.
    static eng::MenuItem* cardOf(const SpaceStation* lobby, int id) {
        eng::Node* menu = lobby->shipScroller->children()[size_t(id)].get();
        return dynamic_cast<eng::MenuItem*>(menu->children()[0].get());
    }

    // Taps the button of `alert` that carries `tag`.
    void answerAlert(MyAlert* alert, int tag) {
        for (const auto& button : alert->buttons)
            if (button->tag() == tag) return tapOn(button.get());
        ADD_FAILURE() << "no button " << tag;
    }

    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> played;
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == Op::playEffect) played.push_back(call.name);
        return played;
    }

    // The URL of the oldest pending request as the activity was asked for it.
    std::string oldestRequestUrl() const {
        for (const std::string& call : activity.calls)
            if (call.starts_with("getDataFromURL(")) {
                std::string args = call.substr(15);
                return args.substr(0, args.rfind(','));
            }
        return "";
    }

    // Answers the oldest pending web view with `text`.
    static void answerWebView(const std::string& text) {
        const auto& pending = URLDelegator::getInstance()->pending();
        ASSERT_FALSE(pending.empty());
        URLDelegator::getInstance()->sendWebViewData(text, pending.begin()->first);
    }

    // The last "showWebView()" or "hideWebView()" the activity was asked for, or "".
    std::string lastWebViewVisibility() const {
        for (auto it = activity.calls.rbegin(); it != activity.calls.rend(); ++it)
            if (*it == "showWebView()" || *it == "hideWebView()") return *it;
        return "";
    }

    bool javaCalled(const std::string& call) const {
        return std::find(activity.calls.begin(), activity.calls.end(), call) !=
               activity.calls.end();
    }
};

// A new stage run docks state by state, reports the round, and leaves up to the title.
TEST_F(SpaceStationTest, OneDockingAndOneLeaveTakeTheirFramesStateByState) {
    store->maxRound = 3;
    SpaceStation* lobby = enter(1, SpaceStation::kNewRun);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->selectedRound, 3);
    EXPECT_EQ(store->round, 3);
    EXPECT_EQ(store->currentScene, 2);
    EXPECT_TRUE(javaCalled("showAdmob()"));
    EXPECT_FALSE(lobby->bluezone1->isVisible());
    EXPECT_FALSE(lobby->marker->isVisible());
    EXPECT_EQ(lobby->childByTag(SpaceStation::kShuttleTag), lobby->shuttle);

    // The frames each state is seen at the end of: the frame that enters it and its moves (the
    // robots' first move came with the frame that showed the lobby).
    StateRuns docking = runUntil(lobby, SpaceStation::kChoosing);
    EXPECT_EQ(docking, (StateRuns{{2, 41}, {3, 19}, {4, 11}, {5, 9}, {6, 56}, {8, 19}, {9, 1}}));
    EXPECT_EQ(store->lobbyState, 9);
    EXPECT_FALSE(lobby->isScheduled(&SpaceStation::changeState));
    EXPECT_TRUE(lobby->exitMenu->isVisible());
    EXPECT_EQ(lobby->startMenu->position(), eng::Vec2(240, 33));
    EXPECT_EQ(lobby->roundSelector->position(), lobby->startMenu->position());
    EXPECT_EQ(URLDelegator::getInstance()->pending().size(), 1u) << "the round report";

    tapMenu(lobby->exitMenu);
    EXPECT_EQ(lobby->leaveAction, 0);
    EXPECT_EQ(lobby->stationState, SpaceStation::kUndocking);
    StateRuns leaving = runUntil(lobby, SpaceStation::kReplaced);
    // The tap entered state 10 between frames.
    EXPECT_EQ(
        leaving,
        (StateRuns{{10, 55}, {13, 9}, {14, 11}, {15, 19}, {16, 43}, {18, 41}, {19, 65}, {17, 1}}));
    step();
    EXPECT_NE(running<StartMenu>(), nullptr);
}

// After a death the lobby shows nothing moving for 2 s: the delay's second call brings the
// background and the shuttle, its fourth the components and the docking.
TEST_F(SpaceStationTest, ADeathArrivesThroughTheDelaysFourCalls) {
    store->round = 4;
    SpaceStation* lobby = enter(1, SpaceStation::kDied);
    auto seen = [&] {
        return std::tuple(lobby->delayTicks, lobby->shuttle != nullptr,
                          lobby->dropshipLeft != nullptr, lobby->stationState);
    };
    EXPECT_EQ(seen(), std::tuple(0, false, false, 0));
    step(29);
    EXPECT_EQ(seen(), std::tuple(1, false, false, 0));
    step(30);
    EXPECT_EQ(seen(), std::tuple(2, true, false, 0));
    EXPECT_EQ(store->background->parent(), lobby);
    step(30);
    EXPECT_EQ(seen(), std::tuple(3, true, false, 0));
    effectsPlayed();
    step(30);
    EXPECT_EQ(seen(), std::tuple(4, true, true, int(SpaceStation::kRobotsIn)));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"finger.m4a"});
    EXPECT_FALSE(lobby->isScheduled(&SpaceStation::sceneTransitionDelay));
    EXPECT_TRUE(lobby->isScheduled(&SpaceStation::bluezoneSpin));
    EXPECT_TRUE(javaCalled("refreshAD()"));
    EXPECT_EQ(lobby->selectedRound, 4);
    step(40);
    EXPECT_EQ(lobby->delayTicks, 4) << "the delay has stopped";
}

// The report at the end of the robots' drive carries the highest and the current round; the
// answer fills the stage panel, and an answer without a count of all players leaves the gauge.
TEST_F(SpaceStationTest, TheRoundReportAndItsAnswerFillTheStagePanel) {
    store->maxRound = 5;
    store->round = 3;
    store->newMaxRound = true;
    store->lastRoundResult = SpaceStation::kCleared;
    SpaceStation* lobby = enter(1, SpaceStation::kCleared);
    EXPECT_TRUE(lobby->bluezone1->isVisible());
    runUntil(lobby, SpaceStation::kFingersClose);
    EXPECT_EQ(oldestRequestUrl(), ServerSettings::baseAddress() + "android_communication.php?cmd=" +
                                      base64_msg("score=0&state=5&memberID=7&stage=3&update=YES"));
    EXPECT_FALSE(store->newMaxRound);
    // Before any answer the gauge stands at half, its marker halfway along.
    EXPECT_FLOAT_EQ(lobby->rankBar->scaleX(), 0.5f);
    EXPECT_EQ(lobby->rankMarker->position(), eng::Vec2(96.5f, 10));

    struct Case {
        const char* language;
        const char* answer;
        const char* goal;
        const char* ready;
        const char* allUser;
        float barScale;
        float markerX;
        const char* percent;
        double storedRank;
        bool fails = false;  // a failed answer: the network alert, and nothing changes
    };
    const std::string longRank(300, '7');
    const std::string longAnswer = "myRank=" + longRank + "&allUser=100&readyUser=2";
    const Case cases[] = {
        {"en", "myRank=3&allUser=120&readyUser=4", "You are the 3 arrival out of 120.",
         "4 people are currently waiting at this station.", "120", 0.925f, 19.075f, "2.5 %", 3},
        // The Korean text names all players before the place.
        {"ko", "myRank=60&allUser=100&readyUser=2",
         "\xeb\x8b\xb9\xec\x8b\xa0\xec\x9d\x80 100 \xeb\xaa\x85\xec\xa4\x91\xec\x97\x90 60 "
         "\xeb\xb2\x88\xec\xa7\xb8\xeb\xa1\x9c \xeb\x8f\x84\xec\xb0\xa9\xed\x96\x88\xec\x8a\xb5"
         "\xeb\x8b\x88\xeb\x8b\xa4.",
         nullptr, "100", 0.35f, 112.8f, "60.0 %", 60},
        // No count of all players: the stored numbers and the gauge stay as they were.
        {"en", "myRank=0&allUser=0&readyUser=0", "You are the 0 arrival out of 0.",
         "0 people are currently waiting at this station.", "0", 0.35f, 112.8f, "60.0 %", 60},
        {"en", "unexpected", "You are the 0 arrival out of 0.", nullptr, "0", 0.35f, 112.8f,
         "60.0 %", 60},
        // Numbers that are not whole, finite counts within range fail the answer.
        {"en", "myRank=nan&allUser=100&readyUser=2", "You are the 0 arrival out of 0.", nullptr,
         "0", 0.35f, 112.8f, "60.0 %", 60, true},
        {"en", longAnswer.c_str(), "You are the 0 arrival out of 0.", nullptr, "0", 0.35f, 112.8f,
         "60.0 %", 60, true},
        {"en", "myRank=1e22&allUser=100&readyUser=2", "You are the 0 arrival out of 0.", nullptr,
         "0", 0.35f, 112.8f, "60.0 %", 60, true},
        {"en", "myRank=2.5&allUser=100&readyUser=2", "You are the 0 arrival out of 0.", nullptr,
         "0", 0.35f, 112.8f, "60.0 %", 60, true},
        {"en", "myRank=3&allUser=-120&readyUser=4", "You are the 0 arrival out of 0.", nullptr, "0",
         0.35f, 112.8f, "60.0 %", 60, true},
        {"en", "myRank=500&allUser=100&readyUser=2", "You are the 0 arrival out of 0.", nullptr,
         "0", 0.35f, 112.8f, "60.0 %", 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        eng::setDeviceLanguage(c.language);
        lobby->receiveCommunication(c.answer);
        step();
        EXPECT_EQ(lobby->goalLabel->string(), c.goal);
        if (c.ready) {
            EXPECT_EQ(lobby->readyLabel->string(), c.ready);
        }
        EXPECT_EQ(lobby->allUserLabel->string(), c.allUser);
        EXPECT_FLOAT_EQ(lobby->rankBar->scaleX(), c.barScale);
        EXPECT_FLOAT_EQ(lobby->rankMarker->position().x, c.markerX);
        EXPECT_EQ(lobby->rankMarker->position().y, 10);
        EXPECT_EQ(lobby->rankPercentLabel->string(), c.percent);
        EXPECT_EQ(store->userDefaults->getDouble("myRank"), c.storedRank);
        EXPECT_FALSE(lobby->isScheduled(&SpaceStation::BVScoreFinishLoadCommunication));
        std::vector<MyAlert*> alerts = alertsOn(lobby);
        EXPECT_EQ(alerts.size(), c.fails ? 1u : 0u);
        if (!alerts.empty()) {
            EXPECT_EQ(alerts[0]->messageLabel->string(), "Network connect error");
            alerts[0]->removeFromParent();
        }
    }

    lobby->receiveCommunication("");
    std::vector<MyAlert*> alerts = alertsOn(lobby);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->tag(), SpaceStation::kPlainAlertTag);
    EXPECT_EQ(alerts[0]->messageLabel->string(), "Network connect error");
}

// Unlimited start signs in; each answer code of the online number has its alert and effect.
TEST_F(SpaceStationTest, EverySignInCodeHasItsAlertAndEffect) {
    struct Case {
        const char* answer;
        const char* title;
        const char* message;
        int alertTag;
    };
    const Case cases[] = {
        {"12", nullptr, nullptr, 0},
        {"", "error", "Network connect error", 10},
        {"0", "error code 0", "server not response", 10},
        {"-1", "error code -1", "nickname overlap", 3},
        {"-2", "error code -2", "nickname overlap", 10},
        {"-3", "error code -3", "Enter a nickname.", 3},
        {"-4", "error code -4", "joing problem", 10},
        {"-5", "error code -5", "not member", 10},
        {"-6", nullptr, nullptr, 0},
        // An answer that is not a whole number fails as an empty one does.
        {"12abc", "error", "Network connect error", 10},
        {"<html>error</html>", "error", "Network connect error", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        store->userDefaults->setInt("UNIQUEID", 7);
        store->userDefaults->setBool("joined", true);
        store->joined = false;
        SpaceStation* lobby = enter(2, SpaceStation::kNewRun);
        runUntil(lobby, SpaceStation::kChoosing);
        activity.calls.clear();
        tapMenu(lobby->startMenu);
        EXPECT_EQ(lobby->leaveAction, 1);
        ASSERT_NE(oldestRequestUrl().find("android_getID.php?cmd="), std::string::npos);
        // The start page's web view waits too; the sign-in is the newest request.
        URLDelegator::getInstance()->sendDataFromURL(c.answer,
                                                     URLDelegator::getInstance()->lastId());
        std::vector<MyAlert*> alerts = alertsOn(lobby);
        if (!c.title) {
            EXPECT_TRUE(alerts.empty());
            bool started = std::string(c.answer) == "12";
            EXPECT_EQ(lobby->stationState, started ? 10 : 9);
            EXPECT_EQ(store->joined, started);
            if (started) {
                EXPECT_TRUE(javaCalled("hideWebView()"));
            }
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->titleLabel->string(), c.title);
        EXPECT_EQ(alerts[0]->messageLabel->string(), c.message);
        EXPECT_EQ(alerts[0]->tag(), c.alertTag);
        EXPECT_EQ(store->userDefaults->getInt("UNIQUEID"), std::string(c.answer) == "-5" ? 0 : 7);
        // Without a member number the player no longer counts as joined.
        EXPECT_EQ(store->userDefaults->getBool("joined"), std::string(c.answer) != "-5");
        const int32_t webView = URLDelegator::getInstance()->pending().begin()->first;
        answerAlert(alerts[0], 0);
        step();
        if (c.alertTag == SpaceStation::kNicknameAlertTag) {
            EXPECT_NE(running<OptionSetting>(), nullptr);
            // The lobby no longer counts as choosing: a late answer of its page hides the view.
            EXPECT_EQ(store->lobbyState, SpaceStation::kReplaced);
            URLDelegator::getInstance()->sendWebViewData("myRank=1", webView);
            EXPECT_EQ(activity.calls.back(), "hideWebView()");
        } else {
            EXPECT_EQ(lobby->stationState, SpaceStation::kChoosing) << "start may be pressed again";
        }
    }
}

// The unlimited page is shown when the lobby comes to the choice, also when its answer came
// while the start button was still rising or the score was being counted (the bridge hides the
// web view on an answer outside state 9).
TEST_F(SpaceStationTest, TheWebPageIsShownAtTheChoiceWhenItAnsweredBefore) {
    struct Case {
        int arrival;
        int answeredIn;
    };
    const Case cases[] = {
        {SpaceStation::kNewRun, SpaceStation::kStartRises},
        {SpaceStation::kCleared, SpaceStation::kCounting},
        {SpaceStation::kCleared, SpaceStation::kStartRises},
        {SpaceStation::kNewRun, SpaceStation::kChoosing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arrival << " " << c.answeredIn);
        store->roundScore = 300;
        SpaceStation* lobby = enter(2, c.arrival);
        runUntil(lobby, c.answeredIn);
        ASSERT_EQ(lobby->stationState, c.answeredIn);
        answerWebView("<html>rank</html>");
        EXPECT_EQ(lastWebViewVisibility(),
                  c.answeredIn == SpaceStation::kChoosing ? "showWebView()" : "hideWebView()");
        runUntil(lobby, SpaceStation::kChoosing);
        EXPECT_EQ(lobby->stationState, SpaceStation::kChoosing);
        EXPECT_EQ(lastWebViewVisibility(), "showWebView()");
    }
}

// A sign-in that is answered after the player chose exit leaves the lobby on its way to the title.
TEST_F(SpaceStationTest, ASignInAnsweredAfterExitStartsNoRound) {
    SpaceStation* lobby = enter(2, SpaceStation::kNewRun);
    runUntil(lobby, SpaceStation::kChoosing);
    tapMenu(lobby->startMenu);
    tapMenu(lobby->exitMenu);
    ASSERT_EQ(lobby->stationState, SpaceStation::kUndocking);
    URLDelegator::getInstance()->sendDataFromURL("12", URLDelegator::getInstance()->lastId());
    EXPECT_EQ(lobby->leaveAction, 0);
    EXPECT_FALSE(store->joined);
    runUntil(lobby, SpaceStation::kReplaced);
    step();
    EXPECT_NE(running<StartMenu>(), nullptr);
}

// The round score is counted into the run total in about three seconds; exit during the count
// drops the round's score without counting it twice.
TEST_F(SpaceStationTest, TheScoreCountTakesAboutThreeSecondsAndExitDropsTheRest) {
    for (bool exitEarly : {false, true}) {
        SCOPED_TRACE(exitEarly);
        store->previousRoundsScore = 100;
        store->roundScore = 900;
        store->round = 4;
        SpaceStation* lobby = enter(2, SpaceStation::kCleared);
        EXPECT_EQ(lobby->roundScoreLabel->string(), "900");
        EXPECT_EQ(lobby->totalScoreLabel->string(), "100");
        EXPECT_EQ(lobby->highScoreLabel->string(), "1000");
        runUntil(lobby, SpaceStation::kCounting);
        recordedAudio().takeCalls();
        if (exitEarly) {
            step(60);
            EXPECT_EQ(lobby->runTotal, 400);
            lobby->doAction(itemOf(lobby->exitMenu));
            EXPECT_EQ(store->roundScore, 0);
            EXPECT_EQ(store->previousRoundsScore, 100);
            EXPECT_EQ(lobby->stationState, SpaceStation::kUndocking);
        } else {
            StateRuns counting = runUntil(lobby, SpaceStation::kStartRises);
            ASSERT_EQ(counting.size(), 2u);
            // 5 points a frame for 180 frames, the first of which ended the last run.
            EXPECT_EQ(counting[0], std::pair(int(SpaceStation::kCounting), 179));
            EXPECT_EQ(lobby->totalScoreLabel->string(), "1000");
            EXPECT_EQ(lobby->roundScoreLabel->string(), "0");
            EXPECT_EQ(store->previousRoundsScore, 1000);
            EXPECT_EQ(store->roundScore, 0);
        }
        bool stopped = false;
        for (const auto& call : recordedAudio().takeCalls())
            stopped = stopped || (call.op == Op::stopEffect && call.handle != 0);
        EXPECT_TRUE(stopped) << "the count's loop stops";
        EXPECT_EQ(store->userDefaults->getDouble("myHighScore"), 1000);
    }
    store->roundScore = 0;
    SpaceStation* lobby = enter(2, SpaceStation::kCleared);
    StateRuns runs = runUntil(lobby, SpaceStation::kStartRises);
    EXPECT_EQ(runs[runs.size() - 2], std::pair(int(SpaceStation::kCounting), 1))
        << "nothing to count";
}

// After a game over the rank page's answer earns a medal and shows its planet; after a cleared
// round it earns nothing.
TEST_F(SpaceStationTest, MedalsFollowTheRankAfterAGameOverOnly) {
    struct Case {
        int arrival;
        const char* answer;
        std::vector<int> medals;
    };
    const Case cases[] = {
        {SpaceStation::kDied, "myRank=2", {0, 1, 0, 0}},
        {SpaceStation::kDied, "myRank=7", {0, 0, 0, 1}},
        {SpaceStation::kDied, "myRank=11", {0, 0, 0, 0}},
        // A rank that is not a whole number counts as none.
        {SpaceStation::kDied, "myRank=2abc", {0, 0, 0, 0}},
        {SpaceStation::kDied, "myRank=2.5", {0, 0, 0, 0}},
        {SpaceStation::kCleared, "myRank=1", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        for (int i = 1; i <= 4; ++i) store->medals[i] = "0";
        store->round = 6;
        store->previousRoundsScore = 300;
        store->roundScore = 20;
        SpaceStation* lobby = enter(2, c.arrival);
        runUntil(lobby, SpaceStation::kRobotsIn, 200);
        ASSERT_NE(lobby->dropshipRight, nullptr);
        // The page reports the run's score and the round it ended in; the next run starts at 1.
        BVScore* client = BVScore::sharedObject();
        EXPECT_EQ(std::pair(client->score, client->state), std::pair(int64_t{320}, 6));
        if (c.arrival == SpaceStation::kDied) {
            EXPECT_EQ(store->round, 1);
            EXPECT_NE(std::find_if(activity.calls.begin(), activity.calls.end(),
                                   [&](const std::string& call) {
                                       return call.starts_with("addWebView(" +
                                                               client->gameOverRankViewURL());
                                   }),
                      activity.calls.end());
        }
        answerWebView(c.answer);
        step();
        std::vector<int> medals;
        for (int i = 1; i <= 4; ++i)
            medals.push_back(store->userDefaults->getInt("myMedals" + std::to_string(i)));
        EXPECT_EQ(medals, c.medals);
        EXPECT_EQ(lobby->planet != nullptr, c.arrival == SpaceStation::kDied);
    }
    EXPECT_EQ(store->medals[1], "0");
}

// A run's total past 32 bits is kept in 64 (a score of 0 or more still reports as a round, its
// query within the protocol's 32 bits), and the lobby shows totals capped at seven digits.
TEST_F(SpaceStationTest, LargeTotalsAreKeptIn64BitsAndShownCapped) {
    store->previousRoundsScore = 3e9;
    store->roundScore = 1e12;
    store->round = 2;
    SpaceStation* lobby = enter(2, SpaceStation::kCleared);
    BVScore* client = BVScore::sharedObject();
    EXPECT_EQ(client->score, int64_t(1003000000000));
    EXPECT_EQ(client->rankViewURL(),
              ServerSettings::baseAddress() + "android_rankView.php?cmd=" +
                  base64_msg("no=0&country=&score=2147483647&state=2&xmode=round&mode=now"));
    for (const eng::Label* label :
         {lobby->roundScoreLabel, lobby->totalScoreLabel, lobby->highScoreLabel})
        EXPECT_EQ(label->string(), "9999999");
}

TEST_F(SpaceStationTest, TheRoundSelectorWrapsAtOneAndTheHighestRound) {
    store->maxRound = 3;
    SpaceStation* lobby = enter(1, SpaceStation::kNewRun);
    runUntil(lobby, SpaceStation::kChoosing);
    auto shown = [&] {
        return std::tuple(lobby->selectedRound, lobby->roundLabel->string(),
                          lobby->nextRoundButton->isVisible(), lobby->prevRoundButton->isVisible());
    };
    EXPECT_EQ(shown(), std::tuple(3, std::string("3"), false, true));
    tapMenu(lobby->nextRoundButtonOff);
    EXPECT_EQ(shown(), std::tuple(1, std::string("1"), true, false));
    tapMenu(lobby->prevRoundButtonOff);
    EXPECT_EQ(shown(), std::tuple(3, std::string("3"), false, true));
    tapMenu(lobby->prevRoundButton);
    EXPECT_EQ(shown(), std::tuple(2, std::string("2"), true, true));

    tapMenu(lobby->startMenu);
    EXPECT_EQ(store->round, 2);
    EXPECT_EQ(lobby->leaveAction, 1);
    runUntil(lobby, SpaceStation::kReplaced);
    step();
    EXPECT_NE(running<MainGame>(), nullptr);
}

// The stage list's arrows turn one card and wrap at both ends; an owned card flies that ship and
// the list stays.
TEST_F(SpaceStationTest, TheStageShipListTurnsAndWraps) {
    SpaceStation* lobby = enter(1, SpaceStation::kNewRun);
    runUntil(lobby, SpaceStation::kChoosing);
    EXPECT_EQ(lobby->shipScroller->position(), eng::Vec2(42.5f, 58));
    auto turn = [&](int tag) {
        lobby->turnShipList(tag);
        return lobby->shipScroller->getContentOffset().x;
    };
    EXPECT_EQ(turn(SpaceStation::kListLeftTag), -780) << "the first card's left is the seventh";
    EXPECT_EQ(turn(SpaceStation::kListRightTag), 0) << "the seventh card's right is the first";
    EXPECT_EQ(turn(SpaceStation::kListRightTag), -130);
    EXPECT_EQ(turn(SpaceStation::kListLeftTag), 0);

    store->ownedShips["ship_blue"] = "1";
    lobby->reCreateScrollView();
    lobby->doAction2(cardOf(lobby, 5));
    EXPECT_EQ(store->pod->shipId, 5);
    EXPECT_EQ(lobby->childByTag(SpaceStation::kShuttleTag), lobby->shuttle);
    EXPECT_EQ(lobby->stationState, SpaceStation::kChoosing);
    lobby->reCreateScrollView();
    EXPECT_EQ(lobby->shipScroller->getContentOffset().x, -650) << "the flown ship's card first";
}

// In the garage, 49 coins buy nothing; 50 buy ship 1, whose card then selects it.
TEST_F(SpaceStationTest, TheGarageSellsAShipForItsPrice) {
    store->coins = 49;
    SpaceStation* lobby = enter(2, SpaceStation::kNewRun);
    runUntil(lobby, SpaceStation::kChoosing);
    tapMenu(menuOf(lobby->dropshipRight, SpaceStation::kGarageTag));
    StateRuns opening = runUntil(lobby, SpaceStation::kGarageOpen);
    EXPECT_EQ(opening, (StateRuns{{25, 12}, {23, 52}, {20, 51}, {21, 1}}));
    EXPECT_EQ(lobby->garagePanel->position(), eng::Vec2(240, 144));

    EXPECT_EQ(cardOf(lobby, 1)->tag(), 21);
    tapOn(cardOf(lobby, 1));
    std::vector<MyAlert*> alerts = alertsOn(lobby);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->titleLabel->string(), "error");
    EXPECT_EQ(alerts[0]->messageLabel->string(), "you haven't coin 50");
    EXPECT_EQ(alerts[0]->tag(), SpaceStation::kNoCoinAlertTag);
    answerAlert(alerts[0], 0);
    EXPECT_EQ(store->coins, 49);

    store->coins = 50;
    tapOn(cardOf(lobby, 1));
    alerts = alertsOn(lobby);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->titleLabel->string(), "check");
    EXPECT_EQ(alerts[0]->messageLabel->string(), "You need 50 coins.");
    EXPECT_EQ(alerts[0]->tag(), 21);
    answerAlert(alerts[0], SpaceStation::kConfirmButtonTag);
    EXPECT_EQ(store->coins, 0);
    EXPECT_EQ(store->userDefaults->getInt("myCoin"), 0);
    EXPECT_TRUE(store->userDefaults->getBool("ship_yellow"));
    EXPECT_EQ(lobby->coinLabel->string(), "0");
    EXPECT_EQ(cardOf(lobby, 1)->tag(), 11) << "the rebuilt list offers the bought ship";
    EXPECT_EQ(store->pod->shipId, 0) << "buying does not select";
    EXPECT_EQ(lobby->shipScroller->getContentOffset().x, 0);

    lobby->doAction2(cardOf(lobby, 1));
    EXPECT_EQ(store->pod->shipId, 1);
    StateRuns closing = runUntil(lobby, SpaceStation::kChoosing);
    EXPECT_EQ(closing, (StateRuns{{22, 50}, {24, 52}, {26, 13}, {9, 1}}));
    EXPECT_TRUE(javaCalled("showWebView()"));
}

// The dearest ships ask their own question, priced on its confirming button.
TEST_F(SpaceStationTest, TheDearestShipsAskTheirOwnQuestion) {
    store->coins = 800;
    SpaceStation* lobby = enter(2, SpaceStation::kNewRun);
    lobby->doAction2(cardOf(lobby, 6));
    std::vector<MyAlert*> alerts = alertsOn(lobby);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->tag(), SpaceStation::kNoCoinShip6AlertTag);
    alerts[0]->removeFromParent();
    lobby->doAction2(cardOf(lobby, 5));
    alerts = alertsOn(lobby);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->titleLabel->string(), "select");
    EXPECT_EQ(alerts[0]->messageLabel->string(), "buying");
    EXPECT_EQ(alerts[0]->tag(), SpaceStation::kBuyShip5AlertTag);
    EXPECT_EQ(alerts[0]->buttons[1]->label->string(), "coin700");
    answerAlert(alerts[0], SpaceStation::kConfirmButtonTag);
    EXPECT_EQ(store->coins, 100);
    EXPECT_TRUE(store->userDefaults->getBool("ship_blue"));
}

// A lobby left while its round report, its sign-in or its web page waits never hears the answer.
TEST_F(SpaceStationTest, AnswersAfterTheLobbyIsGoneReachNothing) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        SpaceStation* lobby = enter(mode, SpaceStation::kNewRun);
        runUntil(lobby, SpaceStation::kChoosing);
        if (mode == 2) tapMenu(lobby->startMenu);  // the sign-in waits beside the start page
        ASSERT_FALSE(URLDelegator::getInstance()->pending().empty());
        show(eng::Scene::create());
        ASSERT_EQ(running<SpaceStation>(), nullptr);
        if (mode == 2) {
            EXPECT_TRUE(javaCalled("deleteWebView()"));
        }
        std::vector<int32_t> ids;
        for (const auto& [id, receiver] : URLDelegator::getInstance()->pending()) ids.push_back(id);
        EXPECT_EQ(ids.size(), 1u) << "the web page is withdrawn; the score client's request stays";
        for (int32_t id : ids)
            URLDelegator::getInstance()->sendDataFromURL(
                mode == 1 ? "myRank=1&allUser=2&readyUser=3" : "5", id);
        step();
        EXPECT_EQ(BVScore::sharedObject()->target, nullptr);
        EXPECT_EQ(store->userDefaults->getDouble("myRank"), 0);
    }
}

}  // namespace
