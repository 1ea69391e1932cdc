// Every text of the screens that is given a box keeps inside it, in every language and with
// counts of up to seven digits, and the counts keep to the frames drawn for them: the lobby's
// panels and numbers, the garage's coins, the HUD's coins and every alert's message. The pictures
// are the generated asset pack's and the fonts the system's, as the programs show them.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/store.h"
#include "play/PlayUI.h"
#include "screen_fixture.h"
#include "screens/SpaceStation.h"
#include "widgets/MyAlert.h"

namespace {

using screens_test::ScreenTest;

constexpr const char* kScreenLanguages[] = {"ja", "de", "en", "es", "fr", "ko", "zh_CN"};
constexpr int kSevenDigits = 1234567;
const std::string kSevenDigitText = "1234567";

// The rectangle `node` takes on the screen.
eng::Rect worldBox(const eng::Node* node) {
    eng::Size size = node->contentSize();
    eng::Vec2 a = node->convertToWorldSpace({0, 0});
    eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

class BoxedTextTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setIdentity("Ann", "jp");
        store->userDefaults->setInt("UNIQUEID", 7);
    }
    void TearDown() override {
        eng::setDeviceLanguage("en");
        ScreenTest::TearDown();
    }

    // Checks every boxed label under `root`; returns how many there were.
    static int expectBoxedTextsKept(const eng::Node* root) {
        int boxed = 0;
        if (const auto* label = dynamic_cast<const eng::Label*>(root)) {
            eng::Size box = label->dimensions();
            if (box.width > 0 && box.height > 0 && !label->string().empty()) {
                ++boxed;
                SCOPED_TRACE(label->string());
                EXPECT_FALSE(label->isCut()) << "cut short at size " << label->shownFontSize();
                EXPECT_LE(label->textSize().width, box.width + 0.01f);
                EXPECT_LE(label->textSize().height, box.height + 0.01f);
                EXPECT_GE(label->shownFontSize(), eng::Label::floorSize(label->fontSize()));
            }
        }
        for (const auto& child : root->children()) boxed += expectBoxedTextsKept(child.get());
        return boxed;
    }

    SpaceStation* enterLobby(int mode, int arrival) {
        store->playMode = mode;
        store->lastRoundResult = arrival;
        show(SpaceStation::spaceStationScene());
        return running<SpaceStation>();
    }
    void runUntil(SpaceStation* lobby, int state) {
        for (int i = 0; i < 2000 && lobby->stationState != state; ++i) step();
        ASSERT_EQ(lobby->stationState, state);
    }
};

// The stage lobby with a seven-digit round, coins and report, in every language.
TEST_F(BoxedTextTest, TheStageLobbyKeepsItsTextsAndCountsInTheirBoxes) {
    for (const char* language : kScreenLanguages) {
        SCOPED_TRACE(language);
        eng::setDeviceLanguage(language);
        store->maxRound = kSevenDigits;
        store->coins = kSevenDigits;
        SpaceStation* lobby = enterLobby(1, SpaceStation::kNewRun);
        runUntil(lobby, SpaceStation::kChoosing);
        lobby->receiveCommunication("myRank=1234567&allUser=1234567&readyUser=1234567");
        step();
        EXPECT_NE(lobby->readyLabel->string().find(kSevenDigitText), std::string::npos);
        // The welcome, goal and ready texts, the round header and the start button's round, the
        // count of all players.
        EXPECT_GE(expectBoxedTextsKept(lobby), 6);

        // The coins end before the round selector's left arrow.
        EXPECT_EQ(lobby->coinCount->string(), kSevenDigitText);
        EXPECT_LE(worldBox(lobby->coinCount).maxX(),
                  worldBox(itemOf(lobby->prevRoundButton)).minX());
        // The start button's round stands in its window, the left part of the button.
        eng::Rect button = worldBox(itemOf(lobby->startMenu));
        eng::Rect round = worldBox(lobby->roundLabel);
        EXPECT_GE(round.minX(), button.minX());
        EXPECT_LE(round.maxX(), button.midX());
        EXPECT_GE(round.minY(), button.minY());
        EXPECT_LE(round.maxY(), button.maxY());
    }
}

// The unlimited lobby's medals and scores, after a new run, a cleared round and a game over.
TEST_F(BoxedTextTest, TheUnlimitedPanelsKeepSevenDigitCountsInTheirBoxes) {
    for (int arrival : {SpaceStation::kNewRun, SpaceStation::kCleared, SpaceStation::kDied}) {
        SCOPED_TRACE(arrival);
        for (int i = 1; i <= 4; ++i) store->medals[i] = kSevenDigitText;
        store->maxRound = store->round = kSevenDigits;
        store->previousRoundsScore = 9e12;
        store->roundScore = 8e12;  // shown capped at seven digits
        SpaceStation* lobby = enterLobby(2, arrival);
        for (int i = 0; i < 200 && lobby->stationState != SpaceStation::kFingersClose; ++i) step();
        ASSERT_NE(lobby->dropshipRight, nullptr);
        EXPECT_GE(expectBoxedTextsKept(lobby), arrival == SpaceStation::kNewRun ? 6 : 5);
        for (const eng::Label* medal : lobby->medalLabels)
            EXPECT_EQ(medal->string(), kSevenDigitText);
        if (lobby->totalScoreLabel) {
            EXPECT_EQ(lobby->totalScoreLabel->string(), "9999999");
        }
    }
}

// The garage's coin count ends before the close button.
TEST_F(BoxedTextTest, TheGaragesCoinsEndBeforeItsCloseButton) {
    for (int coins : {5, 999, kSevenDigits}) {
        SCOPED_TRACE(coins);
        store->coins = coins;
        SpaceStation* lobby = enterLobby(2, SpaceStation::kNewRun);
        runUntil(lobby, SpaceStation::kChoosing);
        lobby->doAction(itemOf(menuOf(lobby->dropshipRight, SpaceStation::kGarageTag)));
        runUntil(lobby, SpaceStation::kGarageOpen);
        EXPECT_EQ(lobby->coinLabel->string(), std::to_string(coins));
        EXPECT_FALSE(lobby->coinLabel->isCut());
        const eng::Menu* close = menuOf(lobby->garagePanel, SpaceStation::kGarageCloseTag);
        ASSERT_NE(close, nullptr);
        eng::Rect count = worldBox(lobby->coinLabel);
        EXPECT_LT(count.minX() + lobby->coinLabel->textSize().width,
                  worldBox(itemOf(close)).minX());
        EXPECT_LT(count.maxX(), worldBox(itemOf(close)).minX());
    }
}

// The HUD's coins stand beside their coin picture, never on it.
TEST_F(BoxedTextTest, TheHudsCoinsStandBesideTheirCoin) {
    for (int coins : {0, 7, kSevenDigits}) {
        SCOPED_TRACE(coins);
        store->coins = coins;
        auto hud = eng::make<PlayUI>();
        hud->createUI(0, 0, 3040);
        scene()->addChild(hud.get(), 200);
        const eng::Node* coin = hud->coinLabel->parent();
        EXPECT_GE(worldBox(hud->coinLabel).minX(), worldBox(coin).maxX());
        EXPECT_LE(worldBox(hud->coinLabel).maxX(), 430) << "clear of the pause button";
        hud->removeFromParent();
    }
}

// Every message the game's alerts carry, in every language, in the 200 x 100 box they all use.
TEST_F(BoxedTextTest, EveryAlertMessageKeepsInsideItsBox) {
    for (const char* language : kScreenLanguages) {
        SCOPED_TRACE(language);
        eng::setDeviceLanguage(language);
        std::vector<std::string> messages = {
            store->texts->getLocalForKey("nickmiss"),
            store->texts->getLocalForKey("apprecommend"),
            SpaceStation::formatted(store->texts->getLocalForKey("realBuy"), 1000),
            "Network connect error",
            "you haven't coin 1000",
            "server not response",
            "nickname overlap",
            "joing problem",
            "not member",
            "buying",
            "Exit?",
        };
        for (const std::string& message : messages) {
            eng::Ptr<MyAlert> alert = MyAlert::create("title", {200, 100}, message.c_str(), 2);
            EXPECT_EQ(expectBoxedTextsKept(alert.get()), 1) << message;
        }
    }
}

}  // namespace
