#pragma once

#include "engine/bitmap_font.h"
#include "engine/node.h"
#include "engine/sprite.h"

// One timer of the HUD's item row: the item's icon with the percentage of its effect still to
// run written under it.
class ItemProgressView : public eng::Node {
  public:
    static constexpr float kIconSize = 32;

    // Shows the icon of item `kind` (101 to 110) from "itembox.png" with an empty timer text.
    void createItemProgressView(int kind);
    // The icon's left edge in "itembox.png"; 0 for the kinds that have no timer.
    static float iconX(int kind);

    eng::BitmapFontLabel* timerLabel = nullptr;  // owned by the icon
    int kind = 0;
    eng::Sprite* icon = nullptr;  // owned as a child
};
