/*
 * Drives a one-item menu from the touch phases a routing layer passes in. The began phase selects
 * an item and starts tracking, a move may change the selection, and the end activates it, while a
 * cancel only releases it. The tracking flag ties the phases together: a new touch is refused
 * while it is set, and the later phases check it.
 */
#include "widgets/MenuInScroll.h"

#include "engine/log.h"
#include "widgets/AssertBox.h"
#include "widgets/TestLayer.h"

namespace {

constexpr const char* kSource = "Classes/widgets/MenuInScroll.cpp";

}  // namespace

eng::Ptr<MenuInScroll> MenuInScroll::create(eng::MenuItem* item) {
    auto menu = eng::make<MenuInScroll>();
    if (!menu->initWithItems(item)) return nullptr;
    menu->setEnabled(true);
    return menu;
}

bool MenuInScroll::initWithItems(eng::MenuItem* item) {
    // With no item nothing is set up, and create returns none.
    if (!item) return false;
    eng::Size size = item->contentSize();
    setContentSize(size);
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(size.width * 0.5f, size.height * 0.5f);
    item->setPosition(0, 0);
    addChild(item, 0);
    return true;
}

bool MenuInScroll::TestTouch_isOnTouch(TestLayer*) {
    return onTouch;
}

bool MenuInScroll::TestTouchWhenBegan(TestLayer*, eng::Touch*) {
    if (getMenuState() != 0 || !isEnabled() || !TestLayer::isShown(this)) return false;
    if (!children().empty()) {
        eng::log::linef("children count : %d", int(childCount()));
        // The first visible and enabled item is taken without looking at the touch point.
        for (const auto& child : children()) {
            auto* item = dynamic_cast<eng::MenuItem*>(child.get());
            if (item && item->isVisible() && item->isEnabled()) {
                setSelectedItem(item);
                break;
            }
        }
    }
    if (!selectedItem()) return false;
    eng::log::line("finded menuItem!");
    setTracking(true);
    selectedItem()->selected();
    return true;
}

void MenuInScroll::TestTouchWhenMoved(TestLayer*, eng::Touch* touch) {
    checkTracking("TestTouchWhenMoved", __LINE__);
    eng::log::line("range out!");
    eng::MenuItem* now = itemForTouch(touch);
    // Staying on the same item changes nothing. Off the item `now` is null, so the selection is
    // emptied and an end there activates nothing.
    if (now == selectedItem()) return;
    if (selectedItem()) selectedItem()->unselected();
    setSelectedItem(now);
    if (now) now->selected();
}

void MenuInScroll::TestTouchWhenEnded(TestLayer*, eng::Touch*) {
    checkTracking("TestTouchWhenEnded", __LINE__);
    eng::log::line("activate!");
    // The item's callback may remove the list and this menu with it.
    eng::Ptr<MenuInScroll> hold(this);
    // Taken before tracking ends, so the calls below do not depend on what the menu still has
    // selected.
    eng::Ptr<eng::MenuItem> item(selectedItem());
    // Tracking ends before the callback runs, so the callback finds the menu waiting.
    setTracking(false);
    if (item) {
        item->unselected();
        item->activate();
    }
}

void MenuInScroll::TestTouchWhenCanceled(TestLayer*, eng::Touch*) {
    checkTracking("TestTouchWhenCanceled", __LINE__);
    releaseItem();
}

void MenuInScroll::selectedCancle() {
    checkTracking("selectedCancle", __LINE__);
    releaseItem();
}

// Only reports: control returns to the calling phase, which carries on even when the menu was not
// tracking.
void MenuInScroll::checkTracking(const char* operation, int line) const {
    if (getMenuState() != 1) showAssertBox(kSource, operation, line);
}

void MenuInScroll::releaseItem() {
    // The selection can be empty here after a move off the item.
    if (selectedItem()) selectedItem()->unselected();
    setTracking(false);
}
