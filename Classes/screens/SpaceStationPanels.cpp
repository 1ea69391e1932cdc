/*
 * Builds the pieces of the station screen and keeps its round arrows up to date. createComponent
 * lays out the backdrop, robots, dropship halves and start button for both modes and then splits:
 * stage mode adds the coin count, ranking gauge and arrows and returns, while unlimited mode adds
 * medals or scores, the garage panel and a web page. The node tree holds the pieces and the
 * members just point into it, so those of the branch not taken stay unset and need a test before
 * use.
 */
#include <cstdio>
#include <string>

#include "app/DBClass.h"
#include "online/BVScore.h"
#include "online/JNIBridge.h"
#include "screens/SpaceStation.h"
#include "widgets/TestLayerMaskDrag.h"

namespace {

constexpr float kRoundTextSize = 15;
constexpr float kRoundLabelSize = 13;
constexpr float kPanelTextSize = 10;
constexpr eng::Size kPanelTextBox{160, 30};
constexpr float kScoreSize = 20;
constexpr float kOverScoreSize = 17;
constexpr float kMedalSize = 20;
constexpr float kCoinLabelSize = 30;
constexpr float kRankBarStartScale = 0.5f;
constexpr eng::Color3 kPressedTint{166, 166, 166};
// The windows of the numbers (tools/assetgen draws the pictures around them).
constexpr eng::Size kRoundTextBox{56, 22};   // the round header of the right dropship half
constexpr eng::Size kRoundLabelBox{40, 22};  // the start button's round window
constexpr eng::Size kAllUserBox{60, 14};
constexpr eng::Size kMedalBox{52, 26};
constexpr eng::Size kScoreBox{96, 26};
constexpr eng::Size kOverScoreBox{92, 22};
// The stage coin count ends before the round selector's left arrow.
constexpr float kStageCoinWidth = 50;
// The garage's coin count stands left-aligned after its coin, ending before the close button.
constexpr eng::Vec2 kGarageCoinAt{308, 245};
constexpr eng::Size kGarageCoinBox{110, 34};

eng::Ptr<eng::Sprite> spriteAt(const char* file, eng::Vec2 at, eng::Vec2 anchor = {0.5f, 0.5f}) {
    eng::Ptr<eng::Sprite> sprite = eng::Sprite::create(file);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    return sprite;
}

eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, eng::Vec2 at,
                     eng::Vec2 anchor = {0.5f, 0.5f}) {
    eng::Ptr<eng::Label> label = eng::Label::create(text, "", size);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label.get());
    return label.get();
}

// A label kept inside `box` (it shrinks, then ends in an ellipsis): the lobby's numbers, which
// may run to seven digits, stay in the windows drawn for them.
eng::Label* addBoxedLabel(eng::Node* parent, const std::string& text, float size, eng::Vec2 at,
                          eng::Size box, eng::TextAlignment alignment = eng::TextAlignment::Center,
                          eng::Vec2 anchor = {0.5f, 0.5f}) {
    eng::Ptr<eng::Label> label =
        eng::Label::create(text, "", size, box, alignment, eng::VerticalTextAlignment::Center);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label.get());
    return label.get();
}

// A boxed, centred panel text.
eng::Label* addPanelText(eng::Node* parent, const std::string& text, eng::Vec2 at) {
    eng::Ptr<eng::Label> label =
        eng::Label::create(text, "", kPanelTextSize, kPanelTextBox, eng::TextAlignment::Center,
                           eng::VerticalTextAlignment::Center);
    label->setPosition(at);
    parent->addChild(label.get());
    return label.get();
}

// A one-item menu of `file` at `at` whose item (tag `tag`, pressed darker) calls `action`.
eng::Menu* addMenu(eng::Node* parent, const char* file, int tag, eng::Vec2 at,
                   eng::MenuItem::Callback action, int z = 0, eng::Vec2 anchor = {0.5f, 0.5f}) {
    // The item takes a separate node for each state, so the picture is made twice and the tint
    // touches the pressed one alone.
    eng::Ptr<eng::Sprite> normal = eng::Sprite::create(file);
    eng::Ptr<eng::Sprite> pressed = eng::Sprite::create(file);
    pressed->setColor(kPressedTint);
    auto item = eng::MenuItemSprite::create(normal.get(), pressed.get(), std::move(action));
    item->setAnchorPoint(anchor);
    eng::Ptr<eng::Menu> menu = eng::Menu::create();
    // The tag goes to the item, which is what the callback receives; the menu has none unless the
    // caller sets it, as for exitMenu.
    menu->addItem(item.get(), 0, tag);
    menu->setPosition(at);
    parent->addChild(menu.get(), z);
    return menu.get();
}

}  // namespace

// Takes kNewRun, kDied or kCleared and reads store, centre, selectedRound and the score members,
// so these must be set beforehand. It adds nodes and medal labels without removing earlier ones,
// so a second call would stack a second set on the first.
void SpaceStation::createComponent(int kind) {
    shipNames = {"ship_red",      "ship_yellow", "ship_lightgreen", "ship_green",
                 "ship_seagreen", "ship_blue",   "ship_purple"};
    auto act = [this](eng::MenuItem* item) { doAction(item); };
    auto add = [this](const char* file, eng::Vec2 at, eng::Vec2 anchor = {0.5f, 0.5f}) {
        eng::Ptr<eng::Sprite> sprite = spriteAt(file, at, anchor);
        addChild(sprite.get(), 1);
        return sprite.get();
    };
    auto addTo = [](eng::Node* parent, const char* file, eng::Vec2 at, int z,
                    eng::Vec2 anchor = {0.5f, 0.5f}) {
        eng::Ptr<eng::Sprite> sprite = spriteAt(file, at, anchor);
        parent->addChild(sprite.get(), z);
        return sprite.get();
    };
    const bool landingZone = kind == kCleared;
    const float cx = centre.x, cy = centre.y;

    bluezone2 = add("bluezone2.png", centre);
    bluezone2->setVisible(landingZone);
    bluezone1 = add("bluezone1.png", centre);
    bluezone1->setVisible(landingZone);
    road = add("road.png", {cx, cy - 240});
    marker = add("yellow.png", {cx, cy - 32});
    marker->setVisible(landingZone);

    // The left body ends at cx - 300 and the right one begins at cx + 300, which leaves 600 units
    // between them. The dropship halves below use the same two edges.
    robot1Body = add("robot1_body.png", {cx - 300, cy}, {1, 0.5f});
    // Arm and fingers are nested, so moving the body carries them along, and z -1 draws each
    // behind its parent. Positions are in the parent's own coordinates.
    robot1Arm = addTo(robot1Body, "robot1_arm.png", {260, 17}, -1, {1, 0.5f});
    robot1Finger = addTo(robot1Arm, "robot1_finger.png", {37, 17}, -1, {4.0f / 49, 0.25f});
    robot1Finger2 = addTo(robot1Arm, "robot1_finger2.png", {37, 9}, -1, {4.0f / 49, 0.75f});
    robot2Body = add("robot2_body.png", {cx + 300, cy}, {0, 0.5f});
    robot2Arm = addTo(robot2Body, "robot2_arm.png", {-20, 17}, -1, {0, 0.5f});
    robot2Finger = addTo(robot2Arm, "robot2_finger.png", {7, 17}, -1, {45.0f / 49, 0.25f});
    robot2Finger2 = addTo(robot2Arm, "robot2_finger2.png", {7, 9}, -1, {45.0f / 49, 0.75f});

    const char* leftPicture = unlimited() ? "dropship1.png" : "dropship_single.png";
    const char* rightPicture = "dropship2_single.png";
    if (unlimited())
        rightPicture = kind == kNewRun ? "dropship_start.png"
                       : kind == kDied ? "dropship_over.png"
                                       : "dropship_round.png";
    dropshipLeft = add(leftPicture, {cx - 300, cy - 5}, {1, 0.5f});
    dropshipRight = add(rightPicture, {cx + 300, cy - 5}, {0, 0.5f});
    roundText = addBoxedLabel(dropshipRight, std::to_string(selectedRound), kRoundTextSize,
                              {50, 263}, kRoundTextBox);
    exitMenu = addMenu(dropshipRight, "button_exit.png", kExitTag, {140, 35}, act, 1);
    exitMenu->setTag(kExitMenuTag);
    exitMenu->setVisible(false);

    startMenu = addMenu(this, "button_start.png", kStartTag, {cx, cy - 201}, act, 10);
    // An empty node on the start button's spot, one layer above it, that carries the round number
    // and the arrows together. Unlimited mode puts just the number in it.
    eng::Ptr<eng::Node> selector = eng::Node::create();
    roundSelector = selector.get();
    roundSelector->setPosition(startMenu->position());
    addChild(roundSelector, 11);
    roundLabel = addBoxedLabel(roundSelector, std::to_string(selectedRound), kRoundLabelSize,
                               {-26, 5}, kRoundLabelBox);

    if (!unlimited()) {
        listLeftButton = addMenu(dropshipLeft, "button_selectblue.png", kListLeftTag, {20, 152},
                                 act, 0, {1, 0.5f});
        listRightButton = addMenu(dropshipLeft, "button_selectblue2.png", kListRightTag, {195, 152},
                                  act, 0, {0, 0.5f});
        addTo(dropshipLeft, "coinmenu.png", {70, 30}, 0);
        eng::Ptr<eng::CharMapLabel> count =
            eng::CharMapLabel::create(std::to_string(store->coins), "coinfont.png", 12, 20, U'0');
        coinCount = count.get();
        coinCount->setAnchorPoint({0, 0.5f});
        coinCount->setPosition(105, 28);
        coinCount->setMaxWidth(kStageCoinWidth);
        dropshipLeft->addChild(coinCount, 1, kCoinCountTag);
        reCreateScrollView();

        welcomeLabel = addPanelText(
            dropshipRight, formatted(store->texts->getLocalForKey("welcomeCnt"), store->round),
            {110, 220});
        // Shown as stored until the server's report arrives; BVScoreFinishLoadCommunication then
        // reads the text again and fills in the numbers, as it does for readyCnt.
        goalLabel =
            addPanelText(dropshipRight, store->texts->getLocalForKey("goalCnt"), {110, 190});
        readyLabel =
            addPanelText(dropshipRight, store->texts->getLocalForKey("readyCnt"), {110, 160});
        eng::Sprite* frame = addTo(dropshipRight, "ranking_2.png", {110, 101}, 0);
        addTo(frame, "ranking_1.png", {0, 0}, 0, {0, 0});
        // Anchored at its right edge, so scaling moves the left end. A report of rank 19 among 100
        // gives the ratio 0.19: the bar is scaled to 0.95 - 0.19 = 0.76 and the marker stands 19%
        // of kRankSpan past kRankStart.
        rankBar = addTo(frame, "ranking_3.png", {178, 0}, 0, {1, 0});
        rankBar->setScaleX(kRankBarStartScale);
        allUserLabel = addBoxedLabel(frame, "78924", kPanelTextSize, {176, -1}, kAllUserBox,
                                     eng::TextAlignment::Right, {1, 0.5f});
        rankMarker = addTo(frame, "mepoint.png", {rankBar->scaleX() * kRankSpan + kRankStart, 10},
                           0, {0.5f, 0});
        // A child of the marker, so it travels along when the report moves the marker.
        rankPercentLabel = addLabel(rankMarker, "99.9%", kPanelTextSize, {22, 17}, {0, 0.5f});

        // Each arrow is a yellow and a gray menu on the same spot with the same tag and action;
        // roundChangeButtonVisible shows one of the two.
        nextRoundButton =
            addMenu(roundSelector, "button_selectyellow2.png", kNextRoundTag, {67, -12}, act);
        nextRoundButtonOff =
            addMenu(roundSelector, "button_selectgray2.png", kNextRoundTag, {67, -12}, act);
        prevRoundButton =
            addMenu(roundSelector, "button_selectyellow.png", kPrevRoundTag, {-67, -12}, act);
        prevRoundButtonOff =
            addMenu(roundSelector, "button_selectgray.png", kPrevRoundTag, {-67, -12}, act);
        // Has to follow the creation of all four menus, since it tests the first pointer alone
        // before using the rest.
        roundChangeButtonVisible();
        return;
    }

    addMenu(dropshipRight, "button_garage.png", kGarageTag, {111, 85}, act);
    BVScore* score = BVScore::sharedObject();
    if (kind == kNewRun) {
        // Medal kinds count from 1 and this array from 0, so kind 3 is read from store->medals[3]
        // and placed at medalAt[2], the left end of the lower row.
        const eng::Vec2 medalAt[] = {{92, 177}, {176, 177}, {92, 137}, {176, 137}};
        for (int i = 1; i <= 4; ++i)
            medalLabels.push_back(addBoxedLabel(dropshipRight, store->medals[i], kMedalSize,
                                                medalAt[i - 1], kMedalBox));
    } else {
        // The record is settled before its label is made, so a new best shows at once. An equal
        // total writes nothing, and without a stored record the comparison starts at 0.
        store->highScore = store->userDefaults->getDouble("myHighScore", 0);
        double total = store->previousRoundsScore + store->roundScore;
        if (total > store->highScore) {
            store->highScore = total;
            store->userDefaults->setDouble("myHighScore", total);
            store->userDefaults->flush();
        }
        // The two pictures have different windows: after a death the numbers are centred on x =
        // 146 in rows 36 apart, after a cleared round they end at x = 191 in rows 28 apart.
        const bool over = kind == kDied;
        const float size = over ? kOverScoreSize : kScoreSize;
        const eng::Vec2 anchor = over ? eng::Vec2{0.5f, 0.5f} : eng::Vec2{1, 0.5f};
        const eng::Size box = over ? kOverScoreBox : kScoreBox;
        const eng::TextAlignment align =
            over ? eng::TextAlignment::Center : eng::TextAlignment::Right;
        const float x = over ? 146 : 191;
        const float y[] = {over ? 201.0f : 189.0f, over ? 165.0f : 161.0f, over ? 129.0f : 133.0f};
        auto scoreLabel = [&](double value, float at) {
            return addBoxedLabel(dropshipRight, DBClass::shownScore(value), size, {x, at}, box,
                                 align, anchor);
        };
        roundScoreLabel = scoreLabel(roundScoreLeft, y[0]);
        totalScoreLabel = scoreLabel(runTotal, y[1]);
        highScoreLabel = scoreLabel(store->highScore, y[2]);
        // Filled in before the page address is asked of the same object below. The state is set
        // for a cleared round alone.
        score->score = BVScore::wholeScore(total);
        if (kind == kCleared) score->state = store->round;
    }

    // add() puts everything on layer 1, so shade and panel are lifted afterwards, the panel one
    // above its shade. Both start 500 to the right of the centre.
    garageShade = add("garagelist_back.png", {cx + 500, cy});
    reorderChild(garageShade, 101);
    garageShade->setOpacity(0);
    garagePanel = add("garagelist.png", {cx + 500, cy});
    reorderChild(garagePanel, 102);
    coinLabel = addBoxedLabel(garagePanel, std::to_string(store->coins), kCoinLabelSize,
                              kGarageCoinAt, kGarageCoinBox, eng::TextAlignment::Left, {0, 0.5f});
    garagePanel->reorderChild(coinLabel, 5);
    addMenu(
        garagePanel, "button_garageClose.png", kGarageCloseTag, {440, 245},
        [this](eng::MenuItem* item) { doAction2(item); }, 6);
    reCreateScrollView();

    std::string page = kind == kNewRun ? score->startViewURL()
                       : kind == kDied ? score->gameOverRankViewURL()
                                       : score->rankViewURL();
    // The callback is registered for all three kinds, but receiveStartWebView drops the answer
    // unless the last round ended in kDied.
    JNIBridge::getInstance()->callJava_addWebView(page, this, &SpaceStation::receiveStartWebView);
    webViewOpened = true;
}

// Shows a yellow arrow where a step stays within 1 to maxRound and a gray one where it would not.
// With maxRound 5, round 5 has a gray next and a yellow previous arrow; with maxRound 1, round 1
// has two gray ones. In unlimited mode there are no arrows and the null test ends the call.
void SpaceStation::roundChangeButtonVisible() {
    if (!nextRoundButton) return;
    bool upward = selectedRound < store->maxRound;
    nextRoundButton->setVisible(upward);
    nextRoundButtonOff->setVisible(!upward);
    bool downward = selectedRound > 1;
    prevRoundButton->setVisible(downward);
    prevRoundButtonOff->setVisible(!downward);
}
