#include "screens/Tutorial.h"

#include <gtest/gtest.h>

#include "engine/director.h"
#include "field/BackIMGs.h"
#include "play/MainGame.h"
#include "screen_fixture.h"
#include "screens/SpaceStation.h"
#include "ship/Pod.h"

namespace {

using screens_test::ScreenTest;

class TutorialTest : public ScreenTest {
  protected:
    Tutorial* openTutorial() {
        show(Tutorial::tutorialScene());
        return running<Tutorial>();
    }
    // Through the intro to the first mission.
    Tutorial* openAtFirstMission() {
        Tutorial* tutorial = openTutorial();
        for (int i = 0; i < 200 && tutorial->tutorialStep == Tutorial::kIntro; ++i) step();
        EXPECT_EQ(tutorial->tutorialStep, Tutorial::kFirstMission);
        return tutorial;
    }
    void swipe(float dx, float dy, int id = 1) {
        touchDown(id, 240, 144);
        touchMove(id, 240 + dx, 144 + dy);
        touchUp(id, 240 + dx, 144 + dy);
    }
    // Frames until the shuttle stands still again.
    void finishMoves() {
        for (int i = 0; i < 200 && store->pod->moving; ++i) step();
    }
    void move(float dx, float dy) {
        swipe(dx, dy);
        finishMoves();
    }
};

TEST_F(TutorialTest, TheIntroSlidesTitleMissionAndHandsIn) {
    Tutorial* tutorial = openTutorial();
    EXPECT_EQ(tutorial->visibleArrowName(), std::string("right"));
    EXPECT_EQ(tutorial->missionLabel->string(), "Move Right");
    EXPECT_EQ(tutorial->field->timeLimit, nullptr) << "no drill";
    step(63);  // 64 frames with the one that showed it
    EXPECT_EQ(tutorial->tutorialTitle->position().y, 288);
    EXPECT_EQ(tutorial->missionLabel->position().y, 32);
    EXPECT_EQ(tutorial->leftHand->position(), Tutorial::kLeftHandHome);
    EXPECT_EQ(tutorial->rightHand->position(), Tutorial::kRightHandHome);
    // The next frame sees both in.
    EXPECT_EQ(tutorial->tutorialStep, Tutorial::kIntro);
    step();
    EXPECT_EQ(tutorial->tutorialStep, Tutorial::kFirstMission);
    EXPECT_EQ(tutorial->movesLeft, 5);
}

TEST_F(TutorialTest, OnlyTheMissionsOwnDirectionsCount) {
    Tutorial* tutorial = openAtFirstMission();
    struct Case {
        float dx, dy;
        int movesLeft;
    };
    const Case cases[] = {
        {40, 40, 5},   // up-right moves but does not count in "Move Right"
        {0, 40, 5},    // up
        {40, 0, 4},    // right
        {40, -10, 3},  // still right by its angle
    };
    for (const Case& c : cases) {
        eng::Vec2 before = store->pod->position;
        move(c.dx, c.dy);
        EXPECT_NE(store->pod->position, before) << c.dx << "," << c.dy;
        EXPECT_EQ(tutorial->movesLeft, c.movesLeft) << c.dx << "," << c.dy;
    }
    // A swipe during a move is queued and counts when it starts.
    swipe(40, 0);
    step();
    swipe(40, 0, 2);
    finishMoves();
    EXPECT_EQ(tutorial->movesLeft, 1);
}

TEST_F(TutorialTest, AThirtyFiveUnitSwipeMovesInPlayButNotInTheTutorial) {
    openAtFirstMission();
    swipe(35, 0);
    EXPECT_FALSE(store->pod->moving);
    swipe(40, 0);
    EXPECT_TRUE(store->pod->moving);
    finishMoves();

    store->playMode = 1;
    store->setRound(1);
    show(MainGame::mainGameScene());
    swipe(35, 0);
    EXPECT_TRUE(store->pod->moving);
}

TEST_F(TutorialTest, ThirtyCountedMovesClearItAndTheOutroHandsOver) {
    Tutorial* tutorial = openAtFirstMission();
    const struct {
        float dx, dy;
        const char* nextArrow;
    } missions[] = {
        {40, 0, "left"},     {-40, 0, "up"},     {0, 40, "down"},
        {0, -40, "upRight"}, {40, 40, "upLeft"}, {-40, 40, nullptr},
    };
    for (const auto& m : missions) {
        for (int i = 0; i < 5; ++i) {
            // Into the demonstration, so the hands are away from home.
            step(30);
            swipe(m.dx, m.dy);
            step();  // the move starts and is counted
            if (i == 4) {
                EXPECT_EQ(tutorial->leftHand->position(), Tutorial::kLeftHandHome);
                EXPECT_EQ(tutorial->rightHand->position(), Tutorial::kRightHandHome);
                EXPECT_EQ(tutorial->leftHand->scale(), 1);
                EXPECT_EQ(tutorial->rightHand->scale(), 1);
            }
            finishMoves();
        }
        if (m.nextArrow)
            EXPECT_EQ(tutorial->visibleArrowName(), std::string(m.nextArrow));
        else
            EXPECT_EQ(tutorial->visibleArrowName(), nullptr);
        EXPECT_EQ(tutorial->movesLeft, 5);
    }
    EXPECT_EQ(tutorial->tutorialStep, Tutorial::kOutro);
    EXPECT_EQ(tutorial->missionLabel->string(), "Tutorial Clear");
    // From now on swipes are ignored.
    swipe(40, 0);
    EXPECT_FALSE(store->pod->moving);
    EXPECT_FALSE(store->userDefaults->getBool("tutorial"));

    // The outro: the labels slide out over 64 frames (some have passed during the last
    // move), then the stand-in for the lobby.
    for (int i = 0; i < 80 && tutorial->tutorialStep == Tutorial::kOutro; ++i) step();
    EXPECT_EQ(tutorial->tutorialStep, Tutorial::kFinished);
    EXPECT_TRUE(store->tutorialDone);
    EXPECT_TRUE(store->userDefaults->getBool("tutorial"));
    EXPECT_EQ(framesUntil<SpaceStation>(2), 1);
}

TEST_F(TutorialTest, LeavingByTheBackKeyLeavesTheTutorialToDo) {
    openAtFirstMission();
    pressBack();
    tap(292, 90);  // "ok"
    EXPECT_TRUE(director().hasEnded());
    EXPECT_FALSE(store->userDefaults->getBool("tutorial"));
}

}  // namespace
