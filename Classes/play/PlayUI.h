#pragma once

#include <vector>

#include "engine/char_map_label.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "play/ItemProgressView.h"

class DBClass;

// The play scene's head-up display: lives, coins, the score (unlimited mode only), the gauge on
// the right edge showing how far the shuttle and the drill have come in the round, the row of
// running item timers, and the pause and resume buttons with the pause overlay. The buttons only
// raise requests in the store; the play scene carries them out at its next poll.
class PlayUI : public eng::Node {
  public:
    // Tags of the HUD's children.
    static constexpr int kScoreTag = 31;
    static constexpr int kPauseMenuTag = 200;
    static constexpr int kResumeMenuTag = 201;
    static constexpr int kOverlayTopTag = 999;
    static constexpr int kOverlayMenuTag = 998;
    // Tags of the button items, which doAction tells apart.
    static constexpr int kPauseItemTag = 1;
    static constexpr int kResumeItemTag = 2;
    static constexpr int kMoreAppsItemTag = 3;

    static constexpr int kLabelZ = 100;
    static constexpr int kItemViewZ = 80;
    static constexpr float kItemRowY = 40;

    PlayUI();

    // Builds the labels, the gauge and the buttons for a round that starts at create height
    // `startCreateHeight` and ends at `finalHeight`. The drill line is not needed.
    void createUI(int drillLine, int startCreateHeight, int finalHeight);

    // The gauge's span in field units: D = f - s + 670.
    static double gaugeSpan(int startCreateHeight, int finalHeight);
    // The shuttle's mark and bar for a shuttle at field height `y` (every movement frame).
    void updateShuttleGauge(double y, int startCreateHeight, int finalHeight);
    // The drill's mark and bar for the drill line `drillLine` (every drill check).
    void updateDrillGauge(int drillLine, int startCreateHeight, int finalHeight);

    // The callback of the pause (1), resume (2) and more-apps (3) items.
    void doAction(eng::MenuItem* sender);

    // Shows the timer of item `kind` at the end of the row, dropping an older one of that kind.
    void gainItem(int kind);
    void addItem(int kind);
    // Drops the first timer of `kind`, if there is one.
    void removeItem(int kind);
    // The first timer of `kind` reads 100 - ticks.
    void updateItem(int kind, int ticks);
    // Centres the row on x = 240, 32 units a timer.
    void repositionItemView();

    // The first timer of `kind`, or null.
    ItemProgressView* itemView(int kind) const;
    // The pause overlay is up.
    bool pauseOverlayShown() const { return childByTag(kOverlayTopTag) != nullptr; }

    eng::Sprite* shuttleBar = nullptr;
    eng::Sprite* drillBar = nullptr;
    eng::CharMapLabel* coinLabel = nullptr;
    eng::Label* lifeLabel = nullptr;
    eng::CharMapLabel* scoreLabel = nullptr;
    eng::Sprite* shuttleMarker = nullptr;
    eng::Sprite* drillMarker = nullptr;
    std::vector<eng::Ptr<ItemProgressView>> itemViews;  // in the order the items were taken
    DBClass* store = nullptr;

  private:
    void createLifeLabel();
    void createCoinLabel();
    void createScoreLabel();
    void createGauge(int startCreateHeight, int finalHeight);
    void createButtons();
    eng::Menu* addButton(const char* picture, int itemTag, eng::Vec2 at, int z, int tag);
    void pause();
    void resume();
};
