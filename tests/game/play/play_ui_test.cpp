/*
 * Checks a PlayUI inside a running test scene: what it draws, how its gauges and item row move,
 * and what its buttons write to the shared DBClass. Data flows both ways, as the store writes
 * lives and scores into the labels the HUD registered with it, while pause and resume leave a
 * flag, a kind and an interrupt in the store. Values that the HUD reads while it is built, such as
 * coins and play mode, must be set before buildHud. No play scene runs here, so a test sets by
 * hand whatever that scene would have changed.
 */
#include "play/PlayUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DBClass.h"
#include "engine_fixture.h"
#include "ship/Pod.h"

namespace {

class PlayUITest : public eng::test::EngineTest {
  protected:
    // The store is a shared instance, so each field these tests read as a starting value is set
    // afresh after the base set-up. Play mode 2 is the one in which the score label is visible;
    // the stage mode test changes it to 1 before it builds its HUD.
    void SetUp() override {
        EngineTest::SetUp();
        store = DBClass::sharedInstance();
        store->playMode = 2;
        store->pod->createShuttle(0);
        store->paused = store->pausePending = false;
        store->pauseKind = 0;
        store->resetInterupt();
    }
    void TearDown() override {
        // The HUD leaves the scene, and the fixture drops its own reference, before the base class
        // tears the engine down. The null check covers a test that ends before it has built a HUD.
        if (hud) hud->removeFromParent(true);
        hud = nullptr;
        EngineTest::TearDown();
    }

    // A HUD for a round from create height s to f, in the running scene as the play scene has it.
    PlayUI* buildHud(int s = 0, int f = 3040) {
        // The fixture's pointer is overwritten but the scene would still hold the earlier HUD, so
        // a test that builds twice must first remove the old one from its parent.
        hud = eng::make<PlayUI>();
        hud->createUI(-232, s, f);
        scene()->addChild(hud.get(), 200);
        return hud.get();
    }
    void tap(eng::Vec2 p) {
        touchDown(1, p.x, p.y);
        touchUp(1, p.x, p.y);
    }
    // Reads the x of each timer in row order and checks on the way that all stand at height 40.
    // The exact comparison is sound because these small whole numbers have exact float values.
    std::vector<float> rowX() const {
        std::vector<float> xs;
        for (const auto& view : hud->itemViews) {
            EXPECT_EQ(view->position().y, 40);
            xs.push_back(view->position().x);
        }
        return xs;
    }
    std::vector<int> rowKinds() const {
        std::vector<int> kinds;
        for (const auto& view : hud->itemViews) kinds.push_back(view->kind);
        return kinds;
    }
    // Counts the timers among the HUD's children by type instead of asking itemViews, so that a
    // timer dropped from the list but left on screen still shows up as a difference.
    size_t viewsOnHud() const {
        return size_t(std::count_if(
            hud->children().begin(), hud->children().end(),
            [](const auto& child) { return dynamic_cast<ItemProgressView*>(child.get()); }));
    }

    // Taps are given at the menus' own positions, which the pause test compares with these
    // constants; moving a button means changing both.
    static constexpr eng::Vec2 kPauseButton{450, 243};
    static constexpr eng::Vec2 kResumeButton{430, 238};
    static constexpr eng::Vec2 kOverlay{240, 110};

    DBClass* store = nullptr;
    eng::Ptr<PlayUI> hud;
};

TEST_F(PlayUITest, LabelsShowLivesCoinsAndScoreAndAreRegistered) {
    store->coins = 57;
    // The fraction is dropped on display: 1234.4 reads "1234". Later the round's 66 is added to
    // it, and 1300.4 reads "1300".
    store->previousRoundsScore = 1234.4;
    buildHud();
    EXPECT_EQ(hud->lifeLabel->string(), std::to_string(store->pod->baseLives));
    EXPECT_EQ(hud->lifeLabel->fontSize(), 20);
    EXPECT_EQ(hud->lifeLabel->position(), eng::Vec2(25, 25));
    EXPECT_EQ(hud->lifeLabel->parent()->position(), eng::Vec2(25, 285));
    EXPECT_EQ(hud->coinLabel->string(), "57");
    // Anchored at its left edge and mid height, the coin text grows to the right as the number
    // gets longer.
    EXPECT_EQ(hud->coinLabel->anchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(hud->coinLabel->scale(), 1.25f);
    EXPECT_EQ(hud->coinLabel->position(), eng::Vec2(50, 15));
    EXPECT_EQ(hud->coinLabel->parent()->position(), eng::Vec2(75, 292));
    EXPECT_EQ(hud->coinLabel->parent()->scale(), 0.8f);
    EXPECT_EQ(hud->scoreLabel->string(), "1234");
    EXPECT_EQ(hud->childByTag(PlayUI::kScoreTag), hud->scoreLabel);
    EXPECT_EQ(hud->scoreLabel->position(), eng::Vec2(240, 255));
    EXPECT_TRUE(hud->scoreLabel->isVisible());

    // The store writes the play scene's updates into the HUD's labels.
    EXPECT_EQ(store->lifeLabel.get(), hud->lifeLabel);
    EXPECT_EQ(store->scoreLabel.get(), hud->scoreLabel);
    store->pod->lives = 7;
    store->roundScore = 66;
    store->updateLifeCntLabel();
    store->updateStreetScoreLabel();
    EXPECT_EQ(hud->lifeLabel->string(), "7");
    EXPECT_EQ(hud->scoreLabel->string(), "1300");
    // A total past seven digits is shown capped.
    store->roundScore = 5e15;
    store->updateStreetScoreLabel();
    EXPECT_EQ(hud->scoreLabel->string(), "9999999");
}

TEST_F(PlayUITest, StageModeHidesTheScoreThatTheStoreStillUpdates) {
    store->playMode = 1;
    store->previousRoundsScore = 0;
    buildHud();
    // Only visibility depends on the mode. The label must still exist and be registered, because
    // the store goes on writing to it: 0 from earlier rounds plus 250 gives "250".
    EXPECT_FALSE(hud->scoreLabel->isVisible());
    store->roundScore = 250;
    store->updateStreetScoreLabel();
    EXPECT_EQ(hud->scoreLabel->string(), "250");
}

// With s = 0 and f = 3040, D is 3710 and 63000 / 3710 is 16 in integers, so the marker stands at
// 21. With f = 100, D is 770 and the result is 81 + 5 = 86. The case starting at 9984 gives the
// same values as the first, which shows that only the difference f - s counts.
TEST_F(PlayUITest, GaugeStartsAtItsWorkedNumbers) {
    struct Case {
        int s, f;
        float markerY, barScale;
    };
    // D = f - s + 670; the marker stands at 63000 / D + 5 in integers, the bar at 350 / D.
    const Case cases[] = {
        {0, 3040, 21, 350.0f / 3710},
        {9984, 9984 + 3040, 21, 350.0f / 3710},
        {0, 100, 86, 350.0f / 770},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f - c.s);
        // The first pass has no HUD yet; later passes take the previous one out of the scene so
        // that only one is ever on it.
        if (hud) hud->removeFromParent(true);
        buildHud(c.s, c.f);
        eng::Node* gauge = hud->shuttleMarker->parent();
        EXPECT_EQ(gauge->position(), eng::Vec2(460, 120));
        EXPECT_EQ(gauge->zOrder(), 0);
        EXPECT_EQ(hud->shuttleMarker->position(), eng::Vec2(8, c.markerY));
        EXPECT_EQ(hud->shuttleMarker->zOrder(), 2);
        EXPECT_FLOAT_EQ(hud->shuttleBar->scaleY(), c.barScale);
        EXPECT_EQ(hud->shuttleBar->anchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_EQ(hud->shuttleBar->position(), eng::Vec2(8, 5));
        EXPECT_EQ(hud->shuttleBar->zOrder(), 1);
        EXPECT_EQ(hud->drillMarker->position(), eng::Vec2(8, 5));
        EXPECT_EQ(hud->drillMarker->zOrder(), 4);
        EXPECT_FLOAT_EQ(hud->drillBar->scaleY(), 0.01f);
        EXPECT_EQ(hud->drillBar->zOrder(), 3);
        EXPECT_EQ(hud->drillBar->parent(), gauge);
    }
}

// The shuttle's share of the gauge is (y - s + 158) / D, and its marker stands at 180 times that
// share plus 5. At y = 1600 the share is 1758 / 3710; at 3552 it is 3710 / 3710, so the marker
// reaches 185 and the bar its full scale.
TEST_F(PlayUITest, GaugeFollowsTheShuttleAndTheDrill) {
    buildHud(0, 3040);
    struct Shuttle {
        double y;
        double markerY, fraction;
    };
    // The first movement frame drops the marker from 21 to 18.9; at the station row it is full.
    const Shuttle shuttles[] = {
        {1600, 180.0 * 1758 / 3710 + 5, 1758.0 / 3710},
        {3552, 185, 1},
    };
    for (const Shuttle& c : shuttles) {
        SCOPED_TRACE(c.y);
        hud->updateShuttleGauge(c.y, 0, 3040);
        EXPECT_FLOAT_EQ(hud->shuttleMarker->position().y, float(c.markerY));
        EXPECT_EQ(hud->shuttleMarker->position().x, 8);
        EXPECT_FLOAT_EQ(hud->shuttleBar->scaleY(), float(c.fraction));
    }
    // Here the share is 286 / 3710, and 180 times that is about 13.88, which puts the marker at
    // 18.88. It is lower than the 21 set at creation because the two places use different
    // formulas.
    hud->updateShuttleGauge(128, 0, 3040);
    EXPECT_NEAR(hud->shuttleMarker->position().y, 18.9, 0.05);
    EXPECT_FLOAT_EQ(hud->shuttleBar->scaleY(), 286.0f / 3710);

    struct Drill {
        int s, d;
        float markerY;
    };
    // (185 (d - s) + 46990) / D in integers, truncating towards zero below the start.
    const Drill drills[] = {
        {0, -232, 1}, {0, 1000, 62}, {0, 3456, 185}, {0, -600, -17}, {9984, 9984 - 232, 1},
    };
    for (const Drill& c : drills) {
        SCOPED_TRACE(c.d);
        hud->updateDrillGauge(c.d, c.s, c.s + 3040);
        EXPECT_EQ(hud->drillMarker->position(), eng::Vec2(8, c.markerY));
        EXPECT_FLOAT_EQ(hud->drillBar->scaleY(), float(double(c.d - c.s + 254) / 3710 - 1.0 / 36));
    }
}

// Timers stand 32 apart around x = 240, so a row of n starts at 240 - 16 (n - 1): 208 for three,
// 224 for two. Every gain or removal lays out the whole row again.
TEST_F(PlayUITest, ItemRowIsCentredAndKeepsTheOrderItemsWereTaken) {
    buildHud();
    hud->gainItem(101);
    EXPECT_EQ(rowX(), (std::vector<float>{240}));
    hud->gainItem(103);
    hud->gainItem(106);
    EXPECT_EQ(rowX(), (std::vector<float>{208, 240, 272}));
    EXPECT_EQ(rowKinds(), (std::vector<int>{101, 103, 106}));
    EXPECT_EQ(hud->itemViews[0]->zOrder(), PlayUI::kItemViewZ);

    // Taken again, an item's timer moves to the end of the row, once.
    hud->gainItem(101);
    EXPECT_EQ(rowKinds(), (std::vector<int>{103, 106, 101}));
    // Three and not four: the old timer of kind 101 left the HUD as well as the list when the new
    // one was added.
    EXPECT_EQ(viewsOnHud(), 3u);

    hud->removeItem(103);
    EXPECT_EQ(rowKinds(), (std::vector<int>{106, 101}));
    EXPECT_EQ(rowX(), (std::vector<float>{224, 256}));
    hud->removeItem(105);  // not running: nothing changes
    EXPECT_EQ(rowKinds(), (std::vector<int>{106, 101}));
    EXPECT_EQ(viewsOnHud(), 2u);
    hud->removeItem(106);
    hud->removeItem(101);
    EXPECT_TRUE(hud->itemViews.empty());
    EXPECT_EQ(viewsOnHud(), 0u);
}

TEST_F(PlayUITest, ItemTimersShowTheirIconAndThePercentLeft) {
    buildHud();
    struct Case {
        int kind;
        float iconX;
    };
    // Icons are 32-unit squares side by side in one texture. Their order does not follow the kind
    // numbers (105 comes before 103), so the offset cannot be worked out from the kind.
    const Case cases[] = {{101, 32}, {105, 64}, {106, 96}, {103, 128}, {108, 224}, {104, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        hud->gainItem(c.kind);
        ItemProgressView* view = hud->itemView(c.kind);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->icon->parent(), view);
        EXPECT_EQ(view->icon->textureRect(), eng::Rect(c.iconX, 0, 32, 32));
        EXPECT_EQ(view->timerLabel->parent(), view->icon);
        EXPECT_EQ(view->timerLabel->position(), eng::Vec2(16, -10));
        // The text is empty until the first update, which passes the percentage used; the label
        // shows 100 minus it, so 1 reads "99" and 100 reads "0".
        EXPECT_EQ(view->timerLabel->string(), "");
        hud->updateItem(c.kind, 1);
        EXPECT_EQ(view->timerLabel->string(), "99");
        hud->updateItem(c.kind, 100);
        EXPECT_EQ(view->timerLabel->string(), "0");
    }
    // Only the first timer of a kind is written; a kind with none is ignored.
    hud->addItem(101);
    hud->updateItem(101, 40);
    EXPECT_EQ(hud->itemView(101)->timerLabel->string(), "60");
    EXPECT_EQ(hud->itemViews.back()->timerLabel->string(), "");
    // There is nothing to compare here; the call passes by returning without a timer to write to.
    hud->updateItem(110, 5);
}

TEST_F(PlayUITest, PauseButtonRaisesTheRequestOnceAndShowsTheOverlay) {
    buildHud();
    eng::Node* pauseMenu = hud->childByTag(PlayUI::kPauseMenuTag);
    eng::Node* resumeMenu = hud->childByTag(PlayUI::kResumeMenuTag);
    ASSERT_NE(pauseMenu, nullptr);
    ASSERT_NE(resumeMenu, nullptr);
    EXPECT_EQ(pauseMenu->position(), kPauseButton);
    EXPECT_EQ(pauseMenu->zOrder(), 200);
    EXPECT_EQ(resumeMenu->position(), kResumeButton);
    EXPECT_EQ(resumeMenu->zOrder(), 201);
    EXPECT_TRUE(pauseMenu->isVisible());
    EXPECT_FALSE(resumeMenu->isVisible());
    EXPECT_FALSE(hud->pauseOverlayShown());

    tap(kResumeButton);  // hidden: nothing
    EXPECT_EQ(store->getInterupt(), 0);

    tap(kPauseButton);
    EXPECT_TRUE(store->pausePending);
    EXPECT_EQ(store->pauseKind, 1);
    EXPECT_EQ(store->getInterupt(), DBClass::kInterruptPause);
    EXPECT_FALSE(pauseMenu->isVisible());
    EXPECT_TRUE(resumeMenu->isVisible());
    ASSERT_TRUE(hud->pauseOverlayShown());
    eng::Node* top = hud->childByTag(PlayUI::kOverlayTopTag);
    EXPECT_EQ(top->anchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(top->position(), eng::Vec2(0, 220));
    EXPECT_EQ(top->zOrder(), 200);
    eng::Node* overlayMenu = hud->childByTag(PlayUI::kOverlayMenuTag);
    ASSERT_NE(overlayMenu, nullptr);
    EXPECT_EQ(overlayMenu->position(), kOverlay);
    EXPECT_EQ(overlayMenu->zOrder(), 200);

    // Until the play scene has paused, neither button does anything more.
    store->resetInterupt();
    store->pauseKind = 0;
    auto* pauseItem = static_cast<eng::MenuItem*>(pauseMenu->children()[0].get());
    ASSERT_EQ(pauseItem->tag(), PlayUI::kPauseItemTag);
    // The pause menu is hidden by now and a tap would not reach its item, so the action is called
    // directly to test the HUD's own guard against a repeated request.
    hud->doAction(pauseItem);
    // The resume button is visible but refuses, because store->paused is still false: a pause that
    // was only asked for cannot be resumed.
    tap(kResumeButton);
    EXPECT_EQ(store->getInterupt(), 0);
    EXPECT_EQ(store->pauseKind, 0);
    EXPECT_EQ(std::count_if(hud->children().begin(), hud->children().end(),
                            [](const auto& c) { return c->tag() == PlayUI::kOverlayTopTag; }),
              1);
}

TEST_F(PlayUITest, ResumeButtonWorksOnlyOncePausedAndTakesTheOverlayAway) {
    buildHud();
    tap(kPauseButton);
    // Clearing the interrupt and setting paused stands in for the scene's answer; without the
    // second step the resume tap would be ignored.
    store->resetInterupt();
    store->paused = true;  // what the play scene's poll does

    tap(kResumeButton);
    EXPECT_EQ(store->pauseKind, 1);
    EXPECT_EQ(store->getInterupt(), DBClass::kInterruptResume);
    EXPECT_TRUE(hud->childByTag(PlayUI::kPauseMenuTag)->isVisible());
    EXPECT_FALSE(hud->childByTag(PlayUI::kResumeMenuTag)->isVisible());
    EXPECT_FALSE(hud->pauseOverlayShown());
    EXPECT_EQ(hud->childByTag(PlayUI::kOverlayMenuTag), nullptr);
    // The request stays pending until the play scene resumes.
    EXPECT_TRUE(store->pausePending);
}

TEST_F(PlayUITest, OverlayAsksForMoreApps) {
    buildHud();
    tap(kPauseButton);
    // The log may already hold lines from building the HUD or from the pause tap, so the test
    // counts from here and expects exactly one more.
    const size_t before = logLines().size();
    tap(kOverlay);
    auto lines = logLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), "callJava_simple : showMoreApps");
    EXPECT_TRUE(hud->pauseOverlayShown());
}

}  // namespace
