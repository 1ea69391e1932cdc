/*
 * Shows a running item as an icon cut from a shared sheet, with a timer label attached to it. The
 * label starts empty, and the pointers kept here let other code fill it in later.
 */
#include "play/ItemProgressView.h"

namespace {

constexpr const char* kIconSheet = "itembox.png";
constexpr const char* kTimerFont = "arialWhite20.fnt";
constexpr eng::Vec2 kTimerPosition{16, -10};

}  // namespace

// The left edge of the icon within the sheet. The cases follow the sheet from left to right, not
// the item numbers, and an unlisted kind gets the picture at 0.
float ItemProgressView::iconX(int itemKind) {
    switch (itemKind) {
        case 101:
            return 32;  // Super
        case 105:
            return 64;  // Blind
        case 106:
            return 96;  // Slow
        case 103:
            return 128;  // Small
        case 108:
            return 224;  // Stop
        case 104:
            return 256;  // Reverse
        default:
            return 0;
    }
}

void ItemProgressView::createItemProgressView(int itemKind) {
    kind = itemKind;
    eng::Ptr<eng::Sprite> iconSprite =
        eng::Sprite::create(kIconSheet, {iconX(itemKind), 0, kIconSize, kIconSize});
    auto timer = eng::BitmapFontLabel::create("", kTimerFont, 0, eng::TextAlignment::Left);
    timer->setPosition(kTimerPosition);
    // The timer is a child of the icon, so its position counts from the icon and it moves along
    // with it.
    iconSprite->addChild(timer.get());
    timerLabel = timer.get();
    icon = iconSprite.get();
    addChild(icon);
}
