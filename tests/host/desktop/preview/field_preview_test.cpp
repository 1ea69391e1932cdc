/*
 * Checks the field preview in two parts: the plain function that turns a swipe vector into a cell
 * step, and the FieldPreview node running in the engine fixture. The fixture opens a preview on
 * the shared store, then moves it by touches, by direct requests or by its own climbs, one logic
 * step at a time. Results are read from the store's pod and the field's layers and streets. A move
 * takes several steps, so positions are compared only once the preview is still.
 */
#include "preview/field_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/DBClass.h"
#include "engine_fixture.h"
#include "field/BackIMGs.h"
#include "field/StreetParent.h"
#include "field/TimeLimit.h"
#include "ship/Pod.h"

namespace desktop {
namespace {

TEST(CellStepForSwipe, EightSectorsAndTheMinimumLength) {
    // The x and y parts of a 40-unit diagonal, about 28.3 each.
    const float d = float(M_SQRT1_2) * 40;
    const struct {
        eng::Vec2 swipe;
        std::optional<CellStep> step;
    } cases[] = {
        // The desktop's key swipes: 40 units along the axes and diagonals.
        {{0, 40}, CellStep{0, 1}},
        {{0, -40}, CellStep{0, -1}},
        {{-40, 0}, CellStep{-1, 0}},
        {{40, 0}, CellStep{1, 0}},
        {{d, d}, CellStep{1, 1}},
        {{-d, d}, CellStep{-1, 1}},
        {{d, -d}, CellStep{1, -1}},
        {{-d, -d}, CellStep{-1, -1}},
        // Sector edges at 22.5 degrees from an axis.
        {{40 * std::sin(0.37f), 40 * std::cos(0.37f)}, CellStep{0, 1}},   // 21 degrees
        {{40 * std::sin(0.41f), 40 * std::cos(0.41f)}, CellStep{1, 1}},   // 23.5 degrees
        {{40 * std::cos(0.37f), -40 * std::sin(0.37f)}, CellStep{1, 0}},  // 21 below the right
        {{40 * std::cos(0.41f), -40 * std::sin(0.41f)}, CellStep{1, -1}},
        // Too short to count.
        {{0, 29.9f}, std::nullopt},
        {{-21, -21}, std::nullopt},
        {{30, 0}, CellStep{1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellStepForSwipe(c.swipe), c.step) << c.swipe.x << ", " << c.swipe.y;
}

class FieldPreviewTest : public eng::test::EngineTest {
  protected:
    // The order matters: the store must exist before srand48, or creating it would replace kSeed,
    // and the preview is built last so that random draws made while building it follow the fixed
    // seed.
    FieldPreview* open(int round, int mode, int climbs = 0) {
        store = DBClass::sharedInstance();
        srand48(kSeed);  // the store seeds the generator from the clock
        preview = eng::make<FieldPreview>(round, mode, climbs);
        scene()->addChild(preview.get());
        return preview.get();
    }
    // The preview leaves the scene and its last reference here is dropped while the engine is
    // still up. A test that never called open has nothing to remove.
    void TearDown() override {
        if (preview) preview->removeFromParent(true);
        preview = nullptr;
        EngineTest::TearDown();
    }
    // A swipe from the shuttle's screen point the way the desktop plays a key: began, moved,
    // ended, one logic step each.
    void swipe(eng::Vec2 delta) {
        // The same touch id runs through all three phases. A delta of (0, 40) ends at (240, 184).
        touchDown(7, 240, 144);
        step();
        touchMove(7, 240 + delta.x, 144 + delta.y);
        step();
        touchUp(7, 240 + delta.x, 144 + delta.y);
        step();
    }
    // Gives up after 100 steps, so a move that never ends fails the test instead of hanging it.
    // The ASSERT leaves only this helper; the calling test goes on.
    void stepUntilStill() {
        for (int i = 0; i < 100 && preview->moving(); ++i) step();
        ASSERT_FALSE(preview->moving());
    }
    // Returns a copy, so a position taken before a swipe does not change with the pod.
    eng::Vec2 pod() const { return store->pod->position; }

    eng::Ptr<FieldPreview> preview;
    DBClass* store = nullptr;
};

TEST_F(FieldPreviewTest, ARoundNeverReachedStartsWhereTheFirstRoundStarts) {
    open(128, 2);
    EXPECT_EQ(store->round, 128);
    EXPECT_EQ(store->playMode, 2);
    EXPECT_EQ(store->startPoint->startHeight, 128);
    EXPECT_EQ(store->startPoint->createHeight, 0);
    EXPECT_EQ(store->startPoint->restInterval, 1);
    // This is 7 cells across and 4 cells up, at 32 units a cell.
    EXPECT_EQ(pod(), eng::Vec2(224, 128));
}

TEST_F(FieldPreviewTest, EachSwipeMovesOneCellWithTheFieldScrollingAgainstIt) {
    const struct {
        eng::Vec2 swipe;
        eng::Vec2 cell;
    } cases[] = {
        {{0, 40}, {0, 1}},    {{40, 0}, {1, 0}},   {{-40, 0}, {-1, 0}},  {{28, 28}, {1, 1}},
        {{-28, 28}, {-1, 1}}, {{0, -40}, {0, -1}}, {{28, -28}, {1, -1}},
    };
    open(128, 1);
    BackIMGs* field = preview->field();
    for (const auto& c : cases) {
        // All cases run on one field, so each is measured from positions taken just before its own
        // swipe.
        const eng::Vec2 pod0 = pod(), street0 = field->streetLayer->position(),
                        upper0 = field->upperLayer->position(),
                        reverse0 = field->reverseLineLayer->position();
        swipe(c.swipe);
        stepUntilStill();
        // A cell is 32 units: the swipe (28, 28) moves the pod by (32, 32) and the street layer by
        // (-32, -32), while the upper and reverse line layers follow only the vertical part.
        const eng::Vec2 moved = c.cell * 32;
        EXPECT_EQ(pod(), pod0 + moved) << c.swipe.x << ", " << c.swipe.y;
        EXPECT_EQ(field->streetLayer->position(), street0 - moved);
        EXPECT_EQ(field->upperLayer->position(), upper0 - eng::Vec2(0, moved.y));
        // As in play, the end of a move rounds the street and upper layers only.
        EXPECT_NEAR(field->reverseLineLayer->position().x, reverse0.x, 1e-3);
        EXPECT_NEAR(field->reverseLineLayer->position().y, reverse0.y - moved.y, 1e-3);
    }
}

TEST_F(FieldPreviewTest, ASwipeDuringAMoveIsTheNextMoveAndALaterOneReplacesIt) {
    open(128, 1);
    preview->requestMove({0, 1});
    step();
    // The step above has started the upward move, so this request waits, and the next one takes
    // its place. Keeping the first would end at x = 256, and playing both would end at 224, not
    // 192.
    preview->requestMove({1, 0});
    preview->requestMove({-1, 0});
    stepUntilStill();
    EXPECT_EQ(pod(), eng::Vec2(224 - 32, 128 + 32));
}

TEST_F(FieldPreviewTest, AClimbThroughRound128ShowsEveryKindAndEndsAtTheStation) {
    open(128, 1, 120);
    std::set<int> kinds;
    // Starts far above any real distance, so the first frame replaces it; the check after the loop
    // then covers the smallest gap between pod and drill line in all 1300 frames.
    int nearestDrill = 1 << 30;
    for (int frame = 0; frame < 1300; ++frame) {
        step();
        for (const auto& [key, street] : preview->field()->streets) kinds.insert(street->kind);
        nearestDrill =
            std::min(nearestDrill, int(pod().y) - preview->field()->timeLimit->drillLine);
    }
    // Sets are compared for equality, so a missing kind fails and so does an unexpected one.
    EXPECT_EQ(kinds, (std::set<int>{kStreetOriginal, kStreetDoor, kStreetLineBoom, kStreetTrap,
                                    kStreetTeleport, kStreetSpeed, kStreetCrashBrick, kStreetWander,
                                    kStreetSpaceStation, kStreetResting}));
    EXPECT_GE(nearestDrill, FieldPreview::kDrillNearest);
    StreetParent* station = nullptr;
    for (const auto& [key, street] : preview->field()->streets)
        if (street->kind == kStreetSpaceStation) station = street.get();
    ASSERT_NE(station, nullptr);
    EXPECT_GT(pod().y, float(station->streetY)) << "climbed on past the station";
}

TEST_F(FieldPreviewTest, TheBackKeyQuits) {
    open(1, 1);
    pressBack();
    EXPECT_TRUE(director().hasEnded());
}

}  // namespace
}  // namespace desktop
