#pragma once

#include "engine/geometry.h"
#include "engine/menu.h"
#include "widgets/TestTouch.h"

// A menu of one item inside a scroll list. It never takes touches from the dispatcher: its
// routing layer (TestLayer) hands it every phase. It is placed by its lower-left corner and its
// content size is the item's, but the item is centred on the menu's origin, so the drawn item
// lies half an item below and left of the menu's box; the routing layer's firstPosition (half
// the item's size) moves the hit boxes back onto the drawn items.
class MenuInScroll : public eng::Menu, public TestTouch {
  public:
    // A menu holding `item`; none when there is no item.
    static eng::Ptr<MenuInScroll> create(eng::MenuItem* item);
    bool initWithItems(eng::MenuItem* item);

    using eng::Menu::setPosition;
    // Places the menu's lower-left corner at a + b.
    void setPosition(eng::Vec2 a, eng::Vec2 b) { setPosition(a + b); }
    // 1 while tracking a touch (its item pressed), 0 while waiting.
    int getMenuState() const { return isTracking() ? 1 : 0; }

    bool TestTouch_isOnTouch(TestLayer* layer) override;
    // Presses the item (the routing layer has already hit-tested the menu's box).
    bool TestTouchWhenBegan(TestLayer* layer, eng::Touch* touch) override;
    // The item under the touch becomes the pressed one.
    void TestTouchWhenMoved(TestLayer* layer, eng::Touch* touch) override;
    // Releases the pressed item and activates it.
    void TestTouchWhenEnded(TestLayer* layer, eng::Touch* touch) override;
    // Releases the pressed item without activating it.
    void TestTouchWhenCanceled(TestLayer* layer, eng::Touch* touch) override;
    void selectedCancle();

    // Touches come only through the routing layer.
    void registerWithTouchDispatcher() override {}

  private:
    // A phase that only a tracking menu expects: an "Assert error" box otherwise.
    void checkTracking(const char* operation, int line) const;
    void releaseItem();
};
