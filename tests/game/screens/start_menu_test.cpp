#include "screens/StartMenu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "screen_fixture.h"
#include "screens/OptionSetting.h"
#include "screens/SpaceStation.h"
#include "screens/Tutorial.h"

namespace {

using screens_test::ScreenTest;

// Close to the centre of the front slot, (212.22, 50.53) at -100 degrees, so a tap here hits
// whichever button is in front.
constexpr eng::Vec2 kFront{212, 50};

class StartMenuTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Has to be set before a title opens, because the alert goes up as soon as the title is
        // shown.
        store->firstTitle = false;  // no nickname alert in the way
    }
    // The title belongs to the scene on show, so the pointer is good only until another scene
    // replaces it. Tests that open a second title take the new pointer.
    StartMenu* openTitle() {
        show(StartMenu::startScene());
        return running<StartMenu>();
    }
    // The angles of the four buttons, by type.
    static std::vector<int> angles(const StartMenu& title) {
        // Index 0 holds type 1, so the expected lists read stage, unlimited, type 3, option.
        std::vector<int> out;
        for (int type = 1; type <= 4; ++type) out.push_back(title.buttonOfType(type)->angle);
        return out;
    }
    // A drag with finger 1 that moves once, by `dx`, from `from`; the finger stays down.
    void drag(eng::Vec2 from, float dx) {
        touchDown(1, from.x, from.y);
        touchMove(1, from.x + dx, from.y);
    }
};

// The slots lie on an ellipse around (240, 85) with radii 160 and 35. At -100 degrees x is 240 +
// 160 * cos(-100) = 212.22 and y is 85 + 35 * sin(-100) = 50.53. The lowest point is nearest the
// player, so it has the highest draw order and full scale, while the back slot at 80 degrees has
// the lowest of both.
TEST(StartMenuButtonTest, TheFourSlots) {
    struct Slot {
        int angle;
        eng::Vec2 point;
        int zOrder;
        double scale;
    };
    const Slot slots[] = {
        {-100, {212.22f, 50.53f}, 180, 1.0},
        {-10, {397.57f, 78.92f}, 110, 0.7},
        {80, {267.78f, 119.47f}, 20, 0.4},
        {170, {82.43f, 91.08f}, 90, 0.7},
    };
    StartMenuButton button;
    for (const Slot& slot : slots) {
        button.changeAngle(slot.angle);
        EXPECT_EQ(button.angle, slot.angle);
        EXPECT_NEAR(button.carouselPoint.x, slot.point.x, 0.01) << slot.angle;
        EXPECT_NEAR(button.carouselPoint.y, slot.point.y, 0.01) << slot.angle;
        EXPECT_EQ(button.position(), button.carouselPoint);
        EXPECT_EQ(button.orderZ, slot.zOrder) << slot.angle;
        EXPECT_NEAR(button.buttonScale, slot.scale, 1e-9) << slot.angle;
    }
    // Past the seam a button lands on -+179, not 360 degrees round.
    button.changeAngle(182);
    // An exact wrap of 182 would give -178. Landing on -179 loses a degree whenever an even angle
    // crosses, while 181 below comes out exact.
    EXPECT_EQ(button.angle, -179);
    button.changeAngle(-182);
    EXPECT_EQ(button.angle, 179);
    button.changeAngle(181);
    EXPECT_EQ(button.angle, -179);
}

TEST(StartMenuButtonTest, TapSquareIsStrictAndScaled) {
    StartMenuButton button;
    // The half-width is 70 at full scale, and 70 * 0.4 = 28. At exactly 28 the point is already
    // outside.
    button.changeAngle(80);  // scale 0.4: half-width 28
    eng::Vec2 c = button.carouselPoint;
    EXPECT_TRUE(button.inClick(c, c + eng::Vec2(27.9f, -27.9f)));
    EXPECT_FALSE(button.inClick(c, c + eng::Vec2(28, 0)));
    // Both ends of the touch must be inside the square. Here the end is the very centre, but the
    // start is 30 above it, beyond 28.
    EXPECT_FALSE(button.inClick(c + eng::Vec2(0, 30), c)) << "starts outside";
}

// Traces the seam through whole turns. Going right from 170, five frames reach 180, the sixth asks
// for 182 and gets -179, and the other 39 add 78 to end at -101 instead of -100. From then on the
// angle is odd, so it meets the seam at 181 or -181, where the wrap is exact, and the error does
// not grow.
TEST_F(StartMenuTest, SeamCrossingsAreOneDegreeOffOnlyTheFirstTime) {
    StartMenu* title = openTitle();
    // A swipe released during its turn (a release after the turn would turn it again).
    auto turn = [&](float dx) {
        drag({300, 60}, dx);
        // One frame before the release and 44 after it make up the 45 of a quarter turn.
        step();
        touchUp(1, 300 + dx, 60);
        step(44);
        return angles(*title);
    };
    // Right: option (170) crosses the seam for the first time and stops at -101.
    EXPECT_EQ(turn(60), (std::vector<int>{-10, 80, 170, -101}));
    EXPECT_EQ(title->frontType, 4);
    // Left: option's angle is odd now, so its crossing (-181 to 179) is exact.
    EXPECT_EQ(turn(-60), (std::vector<int>{-100, -10, 80, 169}));
    // Left: stage crosses for the first time and stops at 171.
    EXPECT_EQ(turn(-60), (std::vector<int>{171, -100, -10, 79}));
    EXPECT_EQ(title->frontType, 2);
    EXPECT_EQ(title->buttonOfType(1)->orderZ, StartMenuButton::calcOrderZ(171) + 10);
}

// The cases sit on both sides of each limit: 50 units of travel is enough and 49 is not, and the
// band includes its edges at y = 10 and y = 160 but not 9 or 161. The turn is checked while the
// finger is still down.
TEST_F(StartMenuTest, SwipesNeedFiftyUnitsInTheBandAndTurnBeforeTheLift) {
    struct Case {
        eng::Vec2 from;
        float dx;
        bool turns;
    };
    const Case cases[] = {
        {{300, 60}, 49, false}, {{300, 60}, 50, true},   {{300, 60}, -49, false},
        {{300, 60}, -50, true}, {{300, 161}, 80, false}, {{300, 9}, -80, false},
        {{300, 10}, 50, true},  {{300, 160}, -50, true},
    };
    for (const Case& c : cases) {
        // A new title for each case, so that a turn started by the case before cannot be mistaken
        // for this one's.
        StartMenu* title = openTitle();
        drag(c.from, c.dx);
        EXPECT_EQ(title->spinning, c.turns) << c.from.y << " " << c.dx;
        touchUp(1, c.from.x + c.dx, c.from.y);
    }
}

TEST_F(StartMenuTest, AHeldFingerTurnsAgainWhenTheTurnEnds) {
    StartMenu* title = openTitle();
    drag({300, 60}, -60);
    step(45);
    EXPECT_FALSE(title->spinning);
    // The finger is now 61 units left of where it went down at 300. Distance is measured from that
    // first point and not from the last move, so a single unit more is enough for a second turn.
    touchMove(1, 239, 60);
    EXPECT_TRUE(title->spinning);
    EXPECT_EQ(title->frontType, 3);
}

TEST_F(StartMenuTest, TapsTurnTheCarouselOrAct) {
    StartMenu* title = openTitle();
    // The right button (unlimited) comes to the front with a quarter turn to the left.
    tap(397, 79);
    EXPECT_TRUE(title->spinning);
    EXPECT_EQ(title->spinSteps, 45);
    EXPECT_EQ(title->frontType, 2);
    // The back key works during a turn.
    pressBack();
    ASSERT_EQ(alertsOn(title).size(), 1u);
    EXPECT_EQ(alertsOn(title)[0]->tag(), 999);
    tap(188, 90);  // "cancle"
    step(45);
    // A tap that ends in another button (the back one) does nothing.
    touchDown(1, 240, 60);
    touchUp(1, 250, 125);
    EXPECT_FALSE(title->spinning);
    // A tap that starts below the band still taps: unlimited asks for a nickname first.
    tap(212, 5);
    ASSERT_EQ(alertsOn(title).size(), 1u);
    EXPECT_EQ(alertsOn(title)[0]->titleLabel->string(), "error");
    EXPECT_EQ(title->transitionState, StartMenu::kIdle);
}

TEST_F(StartMenuTest, TheBackButtonTurnsHalfWayOverNinetyFrames) {
    // With option in front the others follow in order of type: stage on the right, unlimited at
    // the back, type 3 on the left.
    store->titleChoice = 4;
    StartMenu* title = openTitle();
    EXPECT_EQ(title->buttonOfType(2)->angle, 80);
    // A point of the back button's square outside the front button's.
    tap(290, 130);
    EXPECT_EQ(title->spinSteps, 90);
    step(89);
    EXPECT_TRUE(title->spinning);
    step();
    EXPECT_FALSE(title->spinning);
    EXPECT_EQ(title->frontType, 2);
    // Exactly -100 also shows the direction: 80 - 180 never meets the seam, whereas turning the
    // other way would cross it and end at -101.
    EXPECT_EQ(title->buttonOfType(2)->angle, -100);
}

TEST_F(StartMenuTest, TheNicknameAlertShowsOnceAProcessAndLeadsToTheOptions) {
    store->firstTitle = true;  // as the store starts
    StartMenu* title = openTitle();
    std::vector<MyAlert*> alerts = alertsOn(title);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->titleLabel->string(), "error");
    EXPECT_EQ(alerts[0]->messageLabel->string(), store->texts->getLocalForKey("nickmiss"));
    EXPECT_EQ(alerts[0]->zOrder(), 9999);
    EXPECT_FALSE(store->firstTitle);

    // A second title in the same process finds the flag cleared by the first and stays quiet until
    // a button needs the nickname.
    title = openTitle();
    EXPECT_TRUE(alertsOn(title).empty());
    tap(kFront.x, kFront.y);  // stage without a nickname
    ASSERT_EQ(alertsOn(title).size(), 1u);
    tap(240, 90);  // its "ok"
    EXPECT_EQ(framesUntil<OptionSetting>(2), 1);
}

TEST_F(StartMenuTest, OptionsAtTheFrontOpenThemAndComeBackInFront) {
    store->titleChoice = 4;
    openTitle();
    tap(kFront.x, kFront.y);
    ASSERT_EQ(framesUntil<OptionSetting>(2), 1);
    StartMenu* title = openTitle();
    EXPECT_EQ(title->frontType, 4);
    EXPECT_EQ(title->buttonOfType(4)->angle, -100);
}

// Both passes take the same frames and differ only in the scene they end in, which tutorialDone
// picks. The choice is set again each time so that unlimited is in front.
TEST_F(StartMenuTest, DepartureRunsTitleThenShuttleIntoTheTutorialOrTheNextScene) {
    setIdentity("Ann", "jp");
    for (bool tutorialDone : {false, true}) {
        store->tutorialDone = tutorialDone;
        store->titleChoice = 2;
        StartMenu* title = openTitle();
        tap(kFront.x, kFront.y);
        EXPECT_EQ(title->transitionState, StartMenu::kTitleLeaving);
        EXPECT_EQ(title->pendingAction, 2);
        EXPECT_TRUE(URLDelegator::getInstance()->pending().empty()) << "unlimited asks no server";
        // 64 frames of 5 units take the title from 220 to 540.
        step(64);
        EXPECT_EQ(title->childByTag(StartMenu::kTitleTag)->position().y, 540);
        StartMenuButton* stage = title->buttonOfType(1);
        // The buttons sink by the same 320 units that the title climbs. Only the drawn position
        // moves, and carouselPoint keeps the place on the ellipse.
        EXPECT_NEAR(stage->position().y, stage->carouselPoint.y - 320, 1e-3);
        step();
        ASSERT_EQ(title->transitionState, StartMenu::kShuttleRising);
        EXPECT_EQ(title->childByTag(StartMenu::kShuttleTag)->position(), eng::Vec2(240, -16));
        // 80 frames of 2 units to 144, then the next frame acts and the scene after replaces.
        step(80);
        EXPECT_EQ(title->childByTag(StartMenu::kShuttleTag)->position().y, 144);
        int frames = tutorialDone ? framesUntil<SpaceStation>(3) : framesUntil<Tutorial>(3);
        EXPECT_EQ(frames, 2) << tutorialDone;
        EXPECT_EQ(store->playMode, 2);
        EXPECT_EQ(store->titleChoice, 2);
    }
}

// Starts each test with a named player, the tutorial done and stage in front, so that one tap on
// the front goes straight to the registration with the server.
class StageStartTest : public StartMenuTest {
  protected:
    void SetUp() override {
        StartMenuTest::SetUp();
        setIdentity("Ann", "jp");
        store->tutorialDone = true;
        store->firstTitle = false;
        title = openTitle();
        // Drops what was recorded while the title opened, leaving only calls made by the test
        // itself.
        activity.calls.clear();
    }
    // Counts recorded fetches of the join page. The prefix check leaves out other recorded calls
    // that merely mention the page.
    int joinRequests() const {
        int n = 0;
        for (const std::string& call : activity.calls)
            if (call.starts_with("getDataFromURL(") && call.find("android_join.php") != call.npos)
                ++n;
        return n;
    }
    StartMenu* title = nullptr;
};

TEST_F(StageStartTest, ANewMemberNumberIsStoredAndPlayStarts) {
    tap(kFront.x, kFront.y);
    // Unlike unlimited, stage registers the player first, and the departure does not begin until
    // the request is answered.
    EXPECT_EQ(joinRequests(), 1);
    EXPECT_EQ(title->transitionState, StartMenu::kIdle) << "waits for the answer";
    ASSERT_TRUE(answerOldest("57"));
    EXPECT_EQ(store->userDefaults->getInt("UNIQUEID"), 57);
    EXPECT_TRUE(store->joined);
    EXPECT_TRUE(store->userDefaults->getBool("joined"));
    EXPECT_EQ(title->pendingAction, 1);
    EXPECT_EQ(title->transitionState, StartMenu::kTitleLeaving);
    EXPECT_TRUE(alertsOn(title).empty());
}

TEST_F(StageStartTest, TheServersFirstMemberNumberIsKept) {
    tap(kFront.x, kFront.y);
    ASSERT_TRUE(answerOldest("1"));  // not "already a member": none was held
    EXPECT_EQ(store->userDefaults->getInt("UNIQUEID"), 1);
    EXPECT_EQ(title->transitionState, StartMenu::kTitleLeaving);
}

// A sign-up that failed (an empty answer, or one that is not a number) warns and still starts
// play, but does not count the player as joined, so the next start asks again.
TEST_F(StageStartTest, AFailedRegistrationWarnsAndStillStarts) {
    const std::string answers[] = {"", "<html>502 Bad Gateway</html>", "12abc", "nan",
                                   std::string(300, '9')};
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        title = openTitle();
        activity.calls.clear();
        tap(kFront.x, kFront.y);
        ASSERT_TRUE(answerOldest(answer));
        std::vector<MyAlert*> alerts = alertsOn(title);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->tag(), StartMenu::kNetworkAlertTag);
        EXPECT_EQ(alerts[0]->messageLabel->string(), "Network connect error");
        EXPECT_EQ(alerts[0]->buttons[0]->tag(), 0);
        EXPECT_EQ(store->userDefaults->getInt("UNIQUEID"), 0);
        EXPECT_FALSE(store->joined);
        EXPECT_FALSE(store->userDefaults->getBool("joined"));
        EXPECT_EQ(title->transitionState, StartMenu::kTitleLeaving);
        EXPECT_EQ(framesUntil<SpaceStation>(200), 147);
    }
    // The next start asks again.
    title = openTitle();
    activity.calls.clear();
    tap(kFront.x, kFront.y);
    EXPECT_EQ(joinRequests(), 1);
}

TEST_F(StageStartTest, AJoinedPlayerSendsNothing) {
    store->joined = true;
    tap(kFront.x, kFront.y);
    EXPECT_EQ(joinRequests(), 0);
    EXPECT_EQ(store->userDefaults->getInt("UNIQUEID"), 0) << "no number is made up";
    // With nothing to wait for, the departure begins within the tap.
    EXPECT_EQ(title->transitionState, StartMenu::kTitleLeaving);
    std::vector<std::string> lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "inner singleStart!!"), lines.end());
}

TEST_F(StageStartTest, AnAnswerAfterTheTitleHasGoneFindsNoOne) {
    tap(kFront.x, kFront.y);
    // Replaces the title while its request is still open. The member pointer is not used after
    // this.
    show(eng::Scene::create());
    EXPECT_FALSE(answerOldest("57")) << "the title's request went with it";
}

}  // namespace
