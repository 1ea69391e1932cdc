/*
 * Sends touches and wheel turns into a scene where a list, a menu behind it, an alert or menus in
 * a layer overlap, and checks which one reacts. The results gather in taps, the entries tapped so
 * far, and behind, the presses that reached the menu at the back. Both add up within a test, so
 * expected values include what earlier steps left. Some tests bypass the routing and call a menu
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/menu.h"
#include "engine/message_box.h"
#include "scroll_fixture.h"
#include "widgets/MyAlert.h"
#include "widgets/TestLayer.h"
#include "widgets/TestSprite.h"

namespace {

using scrolltest::ScrollTest;

class TouchRoutingTest : public ScrollTest {
  protected:
    // A menu item under the whole screen, behind everything, at the menus' priority.
    void addMenuBehind() {
        auto item = eng::MenuItemSprite::create(
            eng::Sprite::create(scrolltest::kEntryPicture, {0, 0, 480, 320}).get(), nullptr,
            [this](eng::MenuItem*) { ++behind; });
        scene()->addChild(eng::Menu::create({item.get()}).get(), 0);
    }
    // Rises only when a press gets past everything in front. gtest builds a new fixture for each
    // test, so it starts at 0 there.
    int behind = 0;
};

TEST_F(TouchRoutingTest, TheListComesBeforeMenusAndAfterAlertsAlsoForTheWheel) {
    addMenuBehind();
    TestLayerMaskDrag* list = flagList(20);
    EXPECT_EQ(
        director().touchDispatcher().priorityOf(static_cast<eng::TargetedTouchDelegate*>(list)),
        TestLayer::kTouchPriority);

    touchDown(1, 130, 280);  // entry 0
    touchUp(1, 130, 280);
    EXPECT_EQ(taps, std::vector<int>{0});
    EXPECT_EQ(behind, 0) << "the list swallows what it claims";

    touchDown(1, 470, 10);  // beside the list
    touchUp(1, 470, 10);
    EXPECT_EQ(behind, 1);
    step();

    auto alert = MyAlert::create("error", {200, 100}, "message", 1);
    scene()->addChild(alert.get(), 9999);
    // The same point tapped entry 0 before the alert opened. Now taps keeps its one old entry, and
    // the list stays idle although the touch moves by 80.
    touchDown(1, 130, 280);
    touchMove(1, 130, 200);
    touchUp(1, 130, 280);
    // The wheel has its own dispatcher, so blocking touches alone would not keep the list still.
    director().wheelDispatcher().dispatch({{130, 280}, {0, -1}});
    EXPECT_EQ(taps, std::vector<int>{0});
    EXPECT_EQ(list->touchState, TestLayerMaskDrag::kIdle);
    EXPECT_EQ(list->innerPosition(), eng::Vec2(0, -120));
}

TEST_F(TouchRoutingTest, AnEntryStickingOutOfTheWindowIsNotHitOutsideIt) {
    addMenuBehind();
    TestLayerMaskDrag* list = sideList(400, 910);
    // Card 3's hit box spans x 430 to 560; the window ends at 440.
    list->addChild(entry({455, 92}, 3, {130, 184}).get(), 1);
    // x 460 is inside the card's box but past the window's end, so the press goes to the menu
    // behind. x 435 lies between 430 and 440, where box and window overlap, so it taps the card.
    touchDown(1, 460, 100);
    touchUp(1, 460, 100);
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(behind, 1);
    touchDown(1, 435, 100);
    touchUp(1, 435, 100);
    EXPECT_EQ(taps, std::vector<int>{3});
}

TEST_F(TouchRoutingTest, EveryTargetHitStartsTrackingAndTheLastOneDecidesTheClaim) {
    auto layer = TestLayer::create({480, 320});
    layer->firstPosition = {110, 20};
    scene()->addChild(layer.get());
    auto first = entry({110, 20}, 1);
    auto second = entry({110, 20}, 2);
    layer->addChild(first.get());
    layer->addChild(second.get());

    // Neither menu keeps its touch, so the layer does not claim it, though both track.
    touchDown(1, 50, 10);
    EXPECT_EQ(first->getMenuState(), 1);
    EXPECT_EQ(second->getMenuState(), 1);
    EXPECT_EQ(layer->touchRect, eng::Rect(0, 0, 220, 40));
    touchUp(1, 50, 10);
    EXPECT_TRUE(taps.empty()) << "the rest of an unclaimed touch does not reach the layer";
    // Both menus still track, because the touch's end never reached them, so they are reset by
    // hand before the next touch.
    layer->selectedCancle();
    EXPECT_EQ(first->getMenuState(), 0);
    EXPECT_EQ(second->getMenuState(), 0);

    auto keeper = TestSprite::create(scrolltest::kEntryPicture);
    keeper->onTouch = true;
    keeper->setPosition(110, 20);
    layer->addChild(keeper.get());
    touchDown(1, 50, 10);
    touchUp(1, 50, 10);
    EXPECT_EQ(taps, (std::vector<int>{1, 2})) << "claimed: the end reaches both menus";
}

TEST_F(TouchRoutingTest, DisabledItemsAndItemsInHiddenParentsAreNeverPressed) {
    auto holder = eng::Node::create();
    scene()->addChild(holder.get());
    auto layer = TestLayer::create({480, 320});
    layer->firstPosition = {110, 20};
    holder->addChild(layer.get());
    auto menu = entry({110, 20}, 1);
    layer->addChild(menu.get());
    auto* item = static_cast<eng::MenuItem*>(menu->children()[0].get());

    item->setEnabled(false);
    touchDown(1, 50, 10);
    EXPECT_EQ(menu->getMenuState(), 0);
    touchUp(1, 50, 10);

    item->setEnabled(true);
    holder->setVisible(false);
    // Only the outer holder is hidden, so the menu has to look further up than its own layer. The
    // direct call shows that the menu itself refuses, not the routing.
    EXPECT_FALSE(menu->TestTouchWhenBegan(layer.get(), nullptr));
    EXPECT_FALSE(item->isSelected());

    holder->setVisible(true);
    EXPECT_TRUE(menu->TestTouchWhenBegan(layer.get(), nullptr));
    EXPECT_TRUE(item->isSelected());
}

TEST_F(TouchRoutingTest, AScrollMenuSitsByItsCornerWithItsItemCentredOnItsOrigin) {
    auto menu = entry({0, 0}, 1, {130, 184});
    auto* item = menu->children()[0].get();
    EXPECT_EQ(menu->contentSize(), eng::Size(130, 184));
    EXPECT_TRUE(menu->ignoresAnchorPointForPosition());
    EXPECT_EQ(item->position(), eng::Vec2(0, 0));
    EXPECT_EQ(item->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    // The second argument is an offset added to the first: 65 + 130 = 195 and 92 + 0 = 92.
    menu->setPosition({65, 92}, {130, 0});
    EXPECT_EQ(menu->position(), eng::Vec2(195, 92));
    EXPECT_FALSE(MenuInScroll::create(nullptr));
    EXPECT_FALSE(director().touchDispatcher().hasDelegate(
        static_cast<eng::TargetedTouchDelegate*>(menu.get())));
}

TEST_F(TouchRoutingTest, PhasesForAMenuThatIsNotTrackingShowAnAssertBox) {
    auto layer = TestLayer::create({480, 320});
    scene()->addChild(layer.get());
    auto menu = entry({110, 20}, 1);
    layer->addChild(menu.get());

    // The routing never does this: ending a touch with no menu tracking calls nothing.
    eng::takeShownMessageBoxes();
    // The point is far from the entry at (110, 20), so no menu starts tracking and the layer's end
    // and cancel have none to call.
    touchDown(1, 400, 300);
    layer->touchEnded(nullptr);
    layer->selectedCancle();
    EXPECT_TRUE(eng::takeShownMessageBoxes().empty());

    menu->TestTouchWhenEnded(layer.get(), nullptr);
    menu->selectedCancle();
    auto boxes = eng::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Assert error");
    // A match at position 0 makes this a prefix test. The text stops before the line number, so
    // moving code in that source does not break it.
    EXPECT_EQ(boxes[0].text.rfind("Classes/widgets/MenuInScroll.cpp function:TestTouchWhenEnded "
                                  "line:",
                                  0),
              0u)
        << boxes[0].text;
    EXPECT_NE(boxes[1].text.find("function:selectedCancle line:"), std::string::npos);
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(menu->getMenuState(), 0);
}

}  // namespace
