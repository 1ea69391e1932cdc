/*
 * Builds the play scene's HUD once through createUI, then refreshes it in place as the round runs.
 * Movement frames and drill checks feed the gauge, while the item check starts, counts down and
 * removes the timers. The update methods use child pointers that createUI fills in, so it has to
 * run first. Button taps go through doAction to pause and resume, which change the overlay at once
 * but leave stopping and restarting the game to the store's interrupt.
 */
#include "play/PlayUI.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/DBClass.h"
#include "online/JNIBridge.h"
#include "ship/Pod.h"

namespace {

constexpr const char* kDefaultFont = "";

// The gauge maps field heights onto its span D = f - s + 670; the shuttle's mark stands 158
// above its height, the drill's 254 above its line, so both reach the top at the station.
constexpr int kGaugeExtra = 670;
// With D = f - s + 670, the shuttle's fraction reaches 1 at y = f + 512 and the drill's at line f
// + 416.
constexpr double kShuttleLead = 158;
constexpr int kDrillLead = 254;
constexpr double kShuttleTravel = 180;
// The drill's mark is placed without kGaugeFoot, so 185 matches the shuttle's 180 + 5 and both
// marks share one top.
constexpr int kDrillTravel = 185;
constexpr float kGaugeFoot = 5;
constexpr int kStartFill = 350;
constexpr float kGaugeX = 8;
// The bar is drawn a little shorter than the drill's fraction, so the drill's tip shows above it.
constexpr double kDrillBarShortfall = 1.0 / 36.0;

std::string intText(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

}  // namespace

PlayUI::PlayUI() : store(DBClass::sharedInstance()) {}

void PlayUI::createUI(int, int startCreateHeight, int finalHeight) {
    createLifeLabel();
    createCoinLabel();
    createScoreLabel();
    // The store gets the label pointers here, so both labels must already exist.
    store->setLabel(lifeLabel, scoreLabel);
    createGauge(startCreateHeight, finalHeight);
    createButtons();
}

void PlayUI::createLifeLabel() {
    eng::Ptr<eng::Sprite> heart = eng::Sprite::create("heart.png");
    heart->setPosition(25, 285);
    addChild(heart.get(), kLabelZ);
    auto lives = eng::Label::create(intText(store->pod->baseLives), kDefaultFont, 20);
    lives->setPosition(25, 25);
    heart->addChild(lives.get(), kLabelZ);
    // The raw pointer owns nothing; the node tree keeps the label alive.
    lifeLabel = lives.get();
}

void PlayUI::createCoinLabel() {
    eng::Ptr<eng::Sprite> coin = eng::Sprite::create("coinmenu.png");
    coin->setPosition(75, 292);
    coin->setScale(0.8f);
    addChild(coin.get(), kLabelZ);
    auto coins = eng::CharMapLabel::create(intText(store->coins), "coinfont.png", 12, 20, U'0');
    coins->setAnchorPoint({0, 0.5f});
    // Undoes the coin's 0.8 scale, which the child inherits: 0.8 * 1.25 = 1. The left anchor lets
    // longer numbers grow to the right.
    coins->setScale(1.25f);
    coins->setPosition(50, 15);
    coin->addChild(coins.get(), kLabelZ);
    coinLabel = coins.get();
}

void PlayUI::createScoreLabel() {
    auto score = eng::CharMapLabel::create(DBClass::shownScore(store->previousRoundsScore),
                                           "scorefont.png", 18, 25, U'0');
    score->setAnchorPoint({0.5f, 0.5f});
    score->setPosition(240, 255);
    addChild(score.get(), kLabelZ, kScoreTag);
    // Mode 1 hides the label instead of skipping it, so scoreLabel is still a real node for the
    // store.
    if (store->playMode == 1) score->setVisible(false);
    scoreLabel = score.get();
}

void PlayUI::createGauge(int startCreateHeight, int finalHeight) {
    const int span = finalHeight - startCreateHeight + kGaugeExtra;
    eng::Ptr<eng::Sprite> gauge = eng::Sprite::create("progressbar.png");
    gauge->setPosition(460, 120);
    addChild(gauge.get(), 0);

    eng::Ptr<eng::Sprite> marker = eng::Sprite::create("progressbar_me.png");
    // Until the first movement frame the mark stands as for a fraction of 350 / D, in integers.
    const int start = static_cast<int>(kShuttleTravel) * kStartFill / span;
    // For s = 0 and f = 3000, D is 3670 and start is 63000 / 3670 = 17, so the mark stands at 22.
    // This matches a shuttle at y = s + 192.
    marker->setPosition(kGaugeX, static_cast<float>(start) + kGaugeFoot);
    gauge->addChild(marker.get(), 2);
    shuttleMarker = marker.get();

    eng::Ptr<eng::Sprite> bar = eng::Sprite::create("progressbar_1.png");
    // Anchored at its foot, the bar grows upward when only its Y scale changes.
    bar->setAnchorPoint({0.5f, 0});
    bar->setPosition(kGaugeX, kGaugeFoot);
    // The cast to double matters: 350 / span in integers would be 0 for any span above 350.
    bar->setScaleY(static_cast<float>(double(kStartFill) / span));
    gauge->addChild(bar.get(), 1);
    shuttleBar = bar.get();

    eng::Ptr<eng::Sprite> drill = eng::Sprite::create("progressbar_drill.png");
    drill->setPosition(kGaugeX, kGaugeFoot);
    gauge->addChild(drill.get(), 4);
    drillMarker = drill.get();

    eng::Ptr<eng::Sprite> drillFill = eng::Sprite::create("progressbar_2.png");
    drillFill->setAnchorPoint({0.5f, 0});
    drillFill->setPosition(kGaugeX, kGaugeFoot);
    drillFill->setScaleY(0.01f);
    gauge->addChild(drillFill.get(), 3);
    drillBar = drillFill.get();
}

void PlayUI::createButtons() {
    addButton("button_stop.png", kPauseItemTag, {450, 243}, 200, kPauseMenuTag);
    addButton("button_play.png", kResumeItemTag, {430, 238}, 201, kResumeMenuTag)
        ->setVisible(false);
}

// The item tag tells doAction which button was tapped; the menu tag lets pause and resume find the
// whole button as a child.
eng::Menu* PlayUI::addButton(const char* picture, int itemTag, eng::Vec2 at, int z, int tag) {
    auto item = eng::MenuItemSprite::createWithImages(
        picture, "", [this](eng::MenuItem* sender) { doAction(sender); });
    eng::Ptr<eng::Menu> menu = eng::Menu::create();
    menu->addItem(item.get(), 0, itemTag);
    menu->setPosition(at);
    addChild(menu.get(), z, tag);
    return menu.get();
}

double PlayUI::gaugeSpan(int startCreateHeight, int finalHeight) {
    return finalHeight - startCreateHeight + kGaugeExtra;
}

// For s = 0, f = 3000 and y = 1677 the fraction is 1835 / 3670 = 0.5, which puts the mark at 95
// and the bar at half scale.
void PlayUI::updateShuttleGauge(double y, int startCreateHeight, int finalHeight) {
    const double fraction =
        (y - startCreateHeight + kShuttleLead) / gaugeSpan(startCreateHeight, finalHeight);
    shuttleMarker->setPosition(kGaugeX, static_cast<float>(kShuttleTravel * fraction + kGaugeFoot));
    shuttleBar->setScaleY(static_cast<float>(fraction));
}

void PlayUI::updateDrillGauge(int drillLine, int startCreateHeight, int finalHeight) {
    const int span = finalHeight - startCreateHeight + kGaugeExtra;
    const int rise = drillLine - startCreateHeight;
    // Integer division drops the remainder: with D = 3670 and a rise of 1581, 339475 / 3670 gives
    // 92. The bar below uses the exact fraction, 0.5 - 1/36, about 0.472.
    const int markerY = (kDrillTravel * rise + kDrillTravel * kDrillLead) / span;
    drillMarker->setPosition(kGaugeX, static_cast<float>(markerY));
    const double fraction = static_cast<double>(rise + kDrillLead) / span;
    drillBar->setScaleY(static_cast<float>(fraction - kDrillBarShortfall));
}

void PlayUI::doAction(eng::MenuItem* sender) {
    switch (sender->tag()) {
        case kPauseItemTag:
            pause();
            break;
        case kResumeItemTag:
            resume();
            break;
        case kMoreAppsItemTag:
            JNIBridge::getInstance()->callJava_simple("showMoreApps");
            break;
        default:
            break;
    }
}

void PlayUI::pause() {
    // pausePending covers the time between the tap and the actual pause, so a second tap cannot
    // stack another overlay.
    if (store->paused || store->pausePending) return;
    store->pausePending = true;
    childByTag(kPauseMenuTag)->setVisible(false);
    childByTag(kResumeMenuTag)->setVisible(true);
    eng::Ptr<eng::Sprite> top = eng::Sprite::create("stop_backtop.png");
    top->setAnchorPoint({0, 0});
    top->setPosition(0, 220);
    addChild(top.get(), 200, kOverlayTopTag);
    addButton("stop_back.png", kMoreAppsItemTag, {240, 110}, 200, kOverlayMenuTag);
    store->pauseKind = 1;
    store->setInterupt(DBClass::kInterruptPause);
}

void PlayUI::resume() {
    // A tap on resume while the pause is still pending does nothing, and the overlay stays up.
    if (!store->paused) return;
    childByTag(kPauseMenuTag)->setVisible(true);
    childByTag(kResumeMenuTag)->setVisible(false);
    removeChildByTag(kOverlayTopTag);
    removeChildByTag(kOverlayMenuTag);
    store->pauseKind = 1;
    store->setInterupt(DBClass::kInterruptResume);
}

ItemProgressView* PlayUI::itemView(int kind) const {
    auto it = std::find_if(itemViews.begin(), itemViews.end(),
                           [kind](const auto& view) { return view->kind == kind; });
    return it == itemViews.end() ? nullptr : it->get();
}

// Retaking an item moves its timer to the end: Super, Small becomes Small, Super. Other callers of
// addItem must rule out duplicates themselves, as it doesn't check.
void PlayUI::gainItem(int kind) {
    if (ItemProgressView* old = itemView(kind)) {
        // Detach before erasing, because the list's reference keeps the view alive during the
        // call.
        removeChild(old);
        std::erase_if(itemViews, [old](const auto& view) { return view.get() == old; });
    }
    addItem(kind);
}

void PlayUI::addItem(int kind) {
    auto view = eng::make<ItemProgressView>();
    view->createItemProgressView(kind);
    itemViews.push_back(view);
    // The view must already be in the list, so that the row is centred for the new count and the
    // view has its place before it is shown.
    repositionItemView();
    addChild(view.get(), kItemViewZ);
}

void PlayUI::removeItem(int kind) {
    auto it = std::find_if(itemViews.begin(), itemViews.end(),
                           [kind](const auto& view) { return view->kind == kind; });
    if (it == itemViews.end()) return;
    removeChild(it->get());
    itemViews.erase(it);
    repositionItemView();
}

void PlayUI::updateItem(int kind, int ticks) {
    // A missing view is normal here: when Super ends, the item check removes its timer and then
    // still calls this with 0 ticks.
    if (ItemProgressView* view = itemView(kind)) view->timerLabel->setString(intText(100 - ticks));
}

void PlayUI::repositionItemView() {
    // The first x is 240 - 16 * (n - 1): one timer stands at 240, two at 224 and 256, three at
    // 208, 240 and 272.
    const int n = static_cast<int>(itemViews.size());
    for (int i = 0; i < n; ++i)
        itemViews[static_cast<size_t>(i)]->setPosition(static_cast<float>((16 - n) * 16 + 32 * i),
                                                       kItemRowY);
}
