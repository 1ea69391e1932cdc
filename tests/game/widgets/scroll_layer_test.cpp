#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/director.h"
#include "engine/wheel.h"
#include "scroll_fixture.h"
#include "widgets/TestSprite.h"

namespace {

using scrolltest::ScrollTest;

constexpr float kGlideKeeps = 11.0f / 12.0f;  // 1 - dt x springRate at 60 frames a second

// Rows of the 20-entry flag list are centred on the screen at y = 280 - 40 r (column 0 at
// x = 130) while it shows its top.
constexpr float kColumn0 = 130;
float rowY(int row) {
    return 280 - 40.0f * row;
}

struct BandCase {
    float position;  // of the content along x, before the move
    float move;
    float expected;  // position after it
};

TEST_F(ScrollTest, ADragMeetsARubberBandPastEitherEnd) {
    // A 400-wide window onto 910 units of content.
    const std::vector<BandCase> cases = {
        {0, -10, -10},      // inside: the finger's move
        {100, 10, 107.5f},  // 100 past the start: a quarter of the window, a quarter lost
        {100, -10, 92.5f},  // the band also damps the way back
        {400, 10, 400},     // a whole window past the start: stuck
        {500, -10, 500},
        {-610, -10, -617.5f},  // the far end 300 inside the window: three quarters pass
    };
    TestLayerMaskDrag* list = sideList(400, 910);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        list->setInnerPosition({c.position, 0});
        touchDown(1, 240, 100);
        touchMove(1, 240 + c.move, 120);  // the vertical part is dropped: sideways only
        EXPECT_FLOAT_EQ(list->innerPosition().x, c.expected);
        EXPECT_EQ(list->innerPosition().y, 0);
        EXPECT_EQ(list->touchState, TestLayerMaskDrag::kDragging);
        EXPECT_EQ(list->velocity, eng::Vec2(-c.move, 0)) << "the undamped move, reversed";
        touchCancel(1, 240 + c.move, 120);
    }
}

TEST_F(ScrollTest, ReleasedContentGlidesOnDecayingUntilItRests) {
    TestLayerMaskDrag* list = sideList(400, 910);
    touchDown(1, 300, 100);
    touchMove(1, 290, 100);
    touchMove(1, 278, 100);  // the last move, 12 to the left, sets the glide
    touchUp(1, 278, 100);
    EXPECT_EQ(list->touchState, TestLayerMaskDrag::kReleased);
    EXPECT_FLOAT_EQ(list->innerPosition().x, -22);

    float expectedStep = -12;
    float before = list->innerPosition().x;
    int frames = 0;
    while (list->touchState == TestLayerMaskDrag::kReleased && frames < 100) {
        step();
        ++frames;
        expectedStep *= kGlideKeeps;
        EXPECT_NEAR(list->innerPosition().x - before, expectedStep, 1e-3) << "frame " << frames;
        before = list->innerPosition().x;
    }
    // 12 x (11/12)^n falls under one unit at n = 29, the frame that comes to rest.
    EXPECT_EQ(frames, 29);
    EXPECT_EQ(list->touchState, TestLayerMaskDrag::kIdle);
    EXPECT_EQ(list->velocity, eng::Vec2());
    step(10);
    EXPECT_EQ(list->innerPosition().x, before);
}

struct SpringCase {
    float window, content;
    float released;  // position along x at the release
    float rests;     // where it settles
    int frames;      // updates until it rests
};

TEST_F(ScrollTest, ContentPulledPastAnEndSpringsBackOntoIt) {
    const std::vector<SpringCase> cases = {
        {400, 910, 100, 0, 26},      // past the start
        {400, 910, -610, -510, 26},  // past the far end (the window shows 400 of 910)
        {400, 910, -200, -200, 1},   // inside: rests where it is, after one update
        {400, 200, 150, 150, 1},     // short content rests anywhere from 0 to 200
        {400, 200, -30, 0, 12},     {400, 200, 230, 200, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.released);
        TestLayerMaskDrag* list = sideList(c.window, c.content);
        list->setInnerPosition({c.released, 0});
        touchDown(1, 240, 100);  // a press without moving: no glide
        touchUp(1, 240, 100);
        float distance = std::abs(c.released - c.rests);
        int frames = 0;
        while (list->touchState == TestLayerMaskDrag::kReleased && frames < 100) {
            step();
            ++frames;
            if (frames == 1 && distance > 0) {
                EXPECT_NEAR(std::abs(list->innerPosition().x - c.rests), distance * kGlideKeeps,
                            1e-3);
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(list->innerPosition().x, c.rests);
        list->removeFromParent();
    }
}

TEST_F(ScrollTest, ATapActivatesTheEntryADragAwayReleasesIt) {
    TestLayerMaskDrag* list = flagList(20);
    MenuInScroll* entry8 = static_cast<MenuInScroll*>(list->childByTag(8));
    auto* item8 = static_cast<eng::MenuItem*>(entry8->children()[0].get());

    touchDown(1, kColumn0, rowY(4));
    EXPECT_TRUE(item8->isSelected());
    touchUp(1, kColumn0, rowY(4));
    EXPECT_EQ(taps, std::vector<int>{8});
    EXPECT_FALSE(item8->isSelected());
    step();
    EXPECT_EQ(list->touchState, TestLayerMaskDrag::kIdle);

    // Pressed, dragged 80 up and released there: the entry lets go without firing.
    touchDown(1, kColumn0, rowY(4));
    touchMove(1, kColumn0, rowY(4) + 80);
    EXPECT_TRUE(item8->isSelected()) << "stays pressed while the list is dragged";
    EXPECT_EQ(list->innerPosition().y, -40);
    touchUp(1, kColumn0, rowY(4) + 80);
    EXPECT_EQ(taps, std::vector<int>{8});
    EXPECT_FALSE(item8->isSelected());
    EXPECT_EQ(entry8->getMenuState(), 0);
    EXPECT_EQ(list->innerLayer->touchRect, eng::Rect());
}

TEST_F(ScrollTest, ADragEndingOverTheRectangleTheEntryHadAtThePressActivatesIt) {
    TestLayerMaskDrag* list = flagList(20);
    // Row 4's entry spans y 100 to 140 on the screen when the press begins.
    touchDown(1, kColumn0, 120);
    EXPECT_EQ(list->innerLayer->touchRect, eng::Rect(20, 100, 220, 40));
    touchMove(1, kColumn0, 200);
    touchMove(1, kColumn0, 150);  // the list has moved 30 up: row 5 lies under y 125 now
    touchUp(1, kColumn0, 125);
    EXPECT_EQ(taps, std::vector<int>{8});
}

TEST_F(ScrollTest, WithNoDirectionAllowedNothingMovesButTapsArrive) {
    TestLayerMaskDrag* list = flagList(20);
    list->vertical = false;
    eng::Vec2 top = list->innerPosition();
    touchDown(1, kColumn0, rowY(0));
    touchMove(1, kColumn0 + 30, rowY(0) + 10);
    touchUp(1, kColumn0, rowY(0));
    step(5);
    EXPECT_EQ(list->innerPosition(), top);
    EXPECT_EQ(taps, std::vector<int>{0});
}

TEST_F(ScrollTest, ATargetThatKeepsItsTouchStopsTheDrag) {
    TestLayerMaskDrag* list = sideList(400, 910);
    auto keeper = TestSprite::create(scrolltest::kEntryPicture);
    keeper->onTouch = true;
    keeper->setAnchorPoint({0, 0});
    keeper->setPosition(65, 92);  // with the first position its hit box covers (40, 20)-(260, 60)
    list->addChild(keeper.get(), 1);
    touchDown(1, 100, 40);
    EXPECT_EQ(list->touchState, TestLayerMaskDrag::kHeld);
    touchMove(1, 50, 40);
    EXPECT_EQ(list->innerPosition(), eng::Vec2());
    touchUp(1, 50, 40);
    EXPECT_EQ(list->touchState, TestLayerMaskDrag::kReleased);
}

TEST_F(ScrollTest, OnlyEntriesInsideTheWindowAreDrawnAndAllClipped) {
    // A sprite drawn after the list shows that the clip ends with it.
    auto after = eng::Sprite::create(scrolltest::kEntryPicture);
    after->setPosition(240, 310);
    scene()->addChild(after.get(), 2);

    TestLayerMaskDrag* list = flagList(20);
    const eng::Rect window{20, 20, 440, 280};
    struct Offset {
        float y;
        std::set<int> rows;  // rows with a quad drawn
    };
    const std::vector<Offset> offsets = {
        // The top; row 7's top edge touches the window's bottom.
        {-120, {0, 1, 2, 3, 4, 5, 6, 7}},
        // 21 units down: 19 units of row 0 still show, and row 8's menu box (above its
        // picture) reaches a unit into the window; row 9 stays out.
        {-99, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // The bottom; row 2's bottom edge touches the window's top.
        {0, {2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& o : offsets) {
        SCOPED_TRACE(o.y);
        list->setInnerPosition({0, o.y});
        step();
        std::set<int> rows;
        int clipped = 0, unclipped = 0;
        for (const auto& item : displayList()) {
            if (item.textureName() != scrolltest::kEntryPicture) continue;
            if (!item.scissor) {
                ++unclipped;
                continue;
            }
            ++clipped;
            EXPECT_EQ(*item.scissor, window);
            float centreY = item.bounds().midY() - 20 - o.y;  // in the content
            rows.insert(int(std::lround((380 - centreY) / 40)));
        }
        EXPECT_EQ(rows, o.rows);
        EXPECT_EQ(clipped, int(o.rows.size()) * 2) << "both columns of every row";
        EXPECT_EQ(unclipped, 1) << "the sprite after the list";
    }
}

TEST_F(ScrollTest, AHiddenListDrawsNothingAndTakesNoTouch) {
    TestLayerMaskDrag* list = flagList(20);
    list->setVisible(false);
    EXPECT_FALSE(list->innerLayer->isVisible());
    step();
    EXPECT_TRUE(displayList().empty());
    touchDown(1, kColumn0, rowY(0));
    touchUp(1, kColumn0, rowY(0));
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(list->touchState, TestLayerMaskDrag::kIdle);
}

TEST_F(ScrollTest, ASecondFingerIsLeftAloneWhileOneDrags) {
    TestLayerMaskDrag* list = flagList(20);
    touchDown(1, kColumn0, rowY(4));
    touchDown(2, kColumn0, rowY(2));
    touchMove(2, kColumn0, rowY(2) + 50);
    touchMove(1, kColumn0, rowY(4) + 20);
    EXPECT_EQ(list->innerPosition().y, -100) << "only the first finger drags";
    touchUp(2, kColumn0, rowY(2) + 50);
    touchUp(1, kColumn0, rowY(4) + 10);
    EXPECT_EQ(taps, std::vector<int>{8});
}

TEST_F(ScrollTest, TheWheelScrollsTheListUnderThePointerWithinItsEnds) {
    TestLayerMaskDrag* list = flagList(20);
    auto wheel = [&](eng::Vec2 at, float notches) {
        return director().wheelDispatcher().dispatch({at, {0, notches}});
    };
    EXPECT_TRUE(wheel({kColumn0, 150}, -1));  // towards the user: further down the list
    EXPECT_EQ(list->getContentOffset(), eng::Vec2(0, -80));
    EXPECT_TRUE(wheel({kColumn0, 150}, -10));
    EXPECT_EQ(list->getContentOffset(), eng::Vec2(0, 0)) << "stops at the last row";
    EXPECT_TRUE(wheel({kColumn0, 150}, 0.5f));
    EXPECT_EQ(list->getContentOffset(), eng::Vec2(0, -20));

    EXPECT_FALSE(wheel({470, 150}, 1)) << "beside the list";
    list->setTouchEnabled(false);
    EXPECT_FALSE(wheel({kColumn0, 150}, 1)) << "a list that takes no touches";
    list->setTouchEnabled(true);
    list->setVisible(false);
    EXPECT_FALSE(wheel({kColumn0, 150}, 1)) << "a hidden list";
    EXPECT_EQ(list->getContentOffset(), eng::Vec2(0, -20));
}

TEST_F(ScrollTest, TheWheelTurnsASidewaysListAndStopsAGlide) {
    TestLayerMaskDrag* list = sideList(400, 910);
    touchDown(1, 300, 100);
    touchMove(1, 280, 100);
    touchUp(1, 280, 100);
    step();
    ASSERT_EQ(list->touchState, TestLayerMaskDrag::kReleased);
    eng::Vec2 at = list->innerPosition();
    EXPECT_TRUE(director().wheelDispatcher().dispatch({{240, 100}, {0, -1}}));
    EXPECT_EQ(list->innerPosition(), at - eng::Vec2(40, 0)) << "down shows what lies right";
    EXPECT_EQ(list->touchState, TestLayerMaskDrag::kIdle);
    step(3);
    EXPECT_EQ(list->innerPosition(), at - eng::Vec2(40, 0));
}

}  // namespace
