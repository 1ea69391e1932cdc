/*
 * Runs the options screen: a panel rises over the title's picture and buttons, changes settings
 * held in the shared DBClass, and sinks again before the title scene replaces this one. The
 * constructor builds the panel closed and schedules sceneTrans, which moves it according to
 * slideState. Button taps arrive in doAction with the item's tag, flag taps in flagSet and alert
 * answers in alertFunc. Country and nickname are written to the key-value store while the screen
 * is open; the three switches act at once but are stored in close().
 */
#include "screens/OptionSetting.h"

#include <cmath>
#include <cstdio>

#include "app/DBClass.h"
#include "app/TouchUtil.h"
#include "engine/director.h"
#include "engine/label.h"
#include "online/JNIBridge.h"
#include "screens/BackAsteroid.h"
#include "screens/CountryCodes.h"
#include "screens/NicknameCut.h"
#include "screens/ScreenCaches.h"
#include "screens/StartMenu.h"
#include "screens/StartMenuButton.h"
#include "widgets/ExitQuestion.h"
#include "widgets/MenuInScroll.h"
#include "widgets/MyAlert.h"
#include "widgets/TestLayerMaskDrag.h"

namespace {

constexpr const char* kClick = "buttonClick_Low.m4a";
constexpr eng::Color3 kBlue{0, 0, 255};
constexpr eng::Color3 kBlack{0, 0, 0};
constexpr eng::Color3 kPressedPaper{166, 166, 166};
constexpr int kTitleZ = 40;
constexpr int kBackgroundZ = 1;

// The nickname field.
constexpr eng::Size kFieldBox{240, 30};
constexpr float kFieldFontSize = 18;
constexpr eng::Vec2 kFieldAt{310, 250};

// The flag list: a window of 440 x 280 at (20, 20) on the panel, two entries of 220 x 40 a row.
constexpr eng::Size kListWindow{440, 280};
constexpr eng::Vec2 kListAt{20, 20};
constexpr eng::Size kEntry{220, 40};
constexpr float kColumnX[] = {110, 330};
constexpr eng::Vec2 kEntryFlagAt{20, 20};
constexpr float kEntryFlagScale = 2.3f;
constexpr eng::Vec2 kEntryCodeAt{100, 20};
constexpr float kEntryFontSize = 20;

// The switches: item tag, child tag of the menu, position, pictures.
struct Switch {
    // Tag of the menu item, which doAction reads from the tapped button. The menu around the item
    // carries childTag instead, so that toggleSwitch can find and remove the whole menu on the
    // panel.
    int tag;
    int childTag;
    eng::Vec2 at;
    const char* on;
    const char* off;
};
constexpr Switch kSwitches[] = {
    {OptionSetting::kMusicTag,
     OptionSetting::kMusicMenuTag,
     {383, 174},
     "sound_on.png",
     "sound_off.png"},
    {OptionSetting::kEffectTag,
     OptionSetting::kEffectMenuTag,
     {230, 174},
     "sound_on.png",
     "sound_off.png"},
    {OptionSetting::kVibrationTag,
     OptionSetting::kVibrationMenuTag,
     {230, 133},
     "vibration_on.png",
     "vibration_off.png"},
};

// Looks a switch up by its item tag and gives null for a tag outside the table. addSwitch and
// toggleSwitch dereference the result at once, so they must be called with one of the three switch
// tags.
const Switch* switchOfTag(int tag) {
    for (const Switch& s : kSwitches)
        if (s.tag == tag) return &s;
    return nullptr;
}

std::string flagPicture(const std::string& code) {
    return code + ".png";
}

}  // namespace

eng::Ptr<eng::Scene> OptionSetting::optionScene() {
    auto scene = eng::Scene::create();
    auto layer = eng::make<OptionSetting>();
    scene->addChild(layer.get());
    return scene;
}

OptionSetting::OptionSetting() {
    setKeypadEnabled(true);
    backKeyArmed = true;
    gameState = DBClass::sharedInstance();
    gameState->currentScene = 1;
    JNIBridge::getInstance()->callJava_simple("hideAdmob");

    // The background is held by the shared game state and goes from screen to screen. It is taken
    // off its former parent before it is added here, as a node has one parent at a time.
    gameState->background->removeFromParent(false);
    addChild(gameState->background.get(), kBackgroundZ);

    auto title = eng::Sprite::create("maintitle.png");
    title->setPosition(StartMenu::kTitleAt);
    addChild(title.get(), kTitleZ);
    // The button's type doubles as its child tag. The loop relies on the types from kStage to
    // kOption being consecutive numbers.
    for (int type = StartMenuButton::kStage; type <= StartMenuButton::kOption; ++type) {
        auto button = eng::make<StartMenuButton>();
        button->createMyButton(type);
        addChild(button.get(), button->orderZ, type);
    }

    auto panelSprite = eng::Sprite::create("option.png");
    panel = panelSprite.get();
    panel->setPosition(240, kPanelClosedY);
    addChild(panel, kPanelZ, kPanelTag);

    countryCodes = countryCodeList();

    auto field =
        eng::TextField::create("Input the nickname", "", kFieldFontSize, kFieldBox,
                               eng::TextAlignment::Left, eng::VerticalTextAlignment::Center);
    nicknameField = field.get();
    nicknameField->setPlaceholderColor(kBlack);
    // Typed text in black too, on the field's white box.
    nicknameField->setColor(kBlack);
    nicknameField->setPosition(kFieldAt);
    panel->addChild(nicknameField, kButtonZ);
    std::string nickname = gameState->userDefaults->getString("nickname", "");
    // Without a stored name the field stays empty and goes on showing its placeholder.
    if (!nickname.empty()) nicknameField->setString(nickname);
    nicknameField->setDelegate(this);

    country = gameState->userDefaults->getString("country", "");
    // Without a stored country the default is written at once, so the store and the flag shown
    // agree even if the player picks nothing.
    if (country.empty()) {
        country = "us";
        gameState->userDefaults->setString("country", country);
        gameState->userDefaults->flush();
    }
    addFlagButton(kFlagZ);

    for (const Switch& s : kSwitches) addSwitch(s.tag);
    addButton("button_close.png", "", kCloseTag, {425, 255}, kButtonZ, kCloseMenuTag);
    addButton("button_ilikeit.png", "button_ilikeit.png", kLikeTag, {145, 80}, kButtonZ,
              eng::kNoTag, &kBlue);
    addButton("button_moreapp.png", "button_moreapp.png", kMoreAppTag, {335, 80}, kButtonZ,
              eng::kNoTag, &kBlue);

    // Needs countryCodes and panel, both set above.
    buildFlagList();

    // The state is set before the step is scheduled, since sceneTrans takes its direction from it.
    slideState = kOpening;
    schedule(&OptionSetting::sceneTrans);
    setTouchEnabled(true);
    setKeypadEnabled(true);
}

OptionSetting::~OptionSetting() {
    // The field keeps a pointer to this layer as its delegate. It is cleared first so that no text
    // event can reach a layer being destroyed.
    if (nicknameField) nicknameField->setDelegate(nullptr);
    countryCodes.clear();
    flagList = nullptr;
    purgeScreenCaches();
    removeAllChildren();
}

// Wraps the item in a menu of its own at the panel's origin, so `at` is in panel coordinates. The
// two pictures are separate sprites even when they share a file, which lets the tint colour the
// pressed one alone. The panel owns the returned menu, so the pointer is good until that menu is
// removed.
eng::Menu* OptionSetting::addButton(const std::string& normal, const std::string& pressed, int tag,
                                    eng::Vec2 at, int z, int childTag, const eng::Color3* tint) {
    auto normalSprite = eng::Sprite::create(normal);
    auto pressedSprite = eng::Sprite::create(pressed.empty() ? normal : pressed);
    if (tint) pressedSprite->setColor(*tint);
    auto item = eng::MenuItemSprite::create(normalSprite.get(), pressedSprite.get(),
                                            [this](eng::MenuItem* sender) { doAction(sender); });
    item->setTag(tag);
    item->setPosition(at);
    auto menu = eng::Menu::create({item.get()});
    menu->setPosition(0, 0);
    if (childTag == eng::kNoTag)
        panel->addChild(menu.get(), z);
    else
        panel->addChild(menu.get(), z, childTag);
    return menu.get();
}

void OptionSetting::addFlagButton(int z) {
    eng::Menu* menu = addButton(flagPicture(country), "", kFlagTag, kFlagAt, z, eng::kNoTag);
    // The item, the menu's sole child, is scaled rather than the menu: scaling the menu would also
    // multiply the item's offset and move the flag away from kFlagAt.
    menu->children().front()->setScale(kFlagScale);
    flagButton = menu;
}

// The game state's flags mean "off", so they are inverted here. A tag other than music or effects
// reads as vibration.
bool OptionSetting::switchOn(int tag) const {
    switch (tag) {
        case kMusicTag:
            return !gameState->soundOff;
        case kEffectTag:
            return !gameState->effectOff;
        default:
            return !gameState->vibrateOff;
    }
}

// The picture is chosen once, from the state at the time of the call. A later change needs a new
// menu, which is how toggleSwitch updates it.
void OptionSetting::addSwitch(int tag) {
    const Switch& s = *switchOfTag(tag);
    const char* picture = switchOn(tag) ? s.on : s.off;
    addButton(picture, "", s.tag, s.at, kButtonZ, s.childTag);
}

// Flips the flag, applies it, then replaces the menu, in that order, so that addSwitch picks the
// picture for the new state. The change stays in memory until close() writes it to the store.
void OptionSetting::toggleSwitch(int tag) {
    const Switch& s = *switchOfTag(tag);
    if (tag == kMusicTag) {
        gameState->soundOff = !gameState->soundOff;
        gameState->musicBase = gameState->soundOff ? 0.0 : 1.0;
        gameState->audio->setMusicVolume(float(gameState->musicBase));
    } else if (tag == kEffectTag) {
        gameState->effectOff = !gameState->effectOff;
        gameState->effectBase = gameState->effectOff ? 0.0 : 1.0;
        gameState->audio->setEffectsVolume(float(gameState->effectBase));
    } else {
        gameState->vibrateOff = !gameState->vibrateOff;
        if (!gameState->vibrateOff) JNIBridge::getInstance()->callJava_simple("myVibrate");
    }
    panel->removeChildByTag(s.childTag, true);
    addSwitch(tag);
}

// Lays the codes out two to a row, row 0 at the top. The row count is rounded up: 5 codes give (5
// + 1) / 2 = 3 rows, with centres at y 100, 60 and 20. An item's tag is its index in countryCodes,
// by which flagSet finds the code, so the vector must keep its order once the list is built.
void OptionSetting::buildFlagList() {
    const int count = int(countryCodes.size());
    const int rows = (count + 1) / 2;
    auto list = TestLayerMaskDrag::create(kListWindow.width, kListWindow.height);
    flagList = list.get();
    flagList->vertical = true;
    flagList->horizontal = false;
    flagList->setPosition(kListAt);
    flagList->setFirstPosition({kEntry.width / 2, kEntry.height / 2});
    flagList->setInnerSize({kListWindow.width, float(rows) * kEntry.height});
    for (int i = 0; i < count; ++i) {
        const std::string& code = countryCodes[size_t(i)];
        // Builds one complete entry. It runs twice per code because the normal and the pressed
        // state are separate nodes and cannot share one flag or label.
        auto makeEntry = [&](bool pressed) {
            auto paper = eng::Sprite::create("whitePaper.png", {0, 0, kEntry.width, kEntry.height});
            if (pressed) paper->setColor(kPressedPaper);
            auto flag = eng::Sprite::create(flagPicture(code));
            flag->setPosition(kEntryFlagAt);
            flag->setScale(kEntryFlagScale);
            paper->addChild(flag.get());
            auto label = eng::Label::create(code, "", kEntryFontSize);
            label->setColor(kBlack);
            label->setPosition(kEntryCodeAt);
            paper->addChild(label.get());
            return paper;
        };
        auto normal = makeEntry(false);
        auto pressed = makeEntry(true);
        auto item = eng::MenuItemSprite::create(normal.get(), pressed.get(),
                                                [this](eng::MenuItem* sender) { flagSet(sender); });
        item->setTag(i);
        auto menu = MenuInScroll::create(item.get());
        int row = i / 2;
        menu->setPosition({kColumnX[i % 2], float((rows - 1) * kEntry.height + kEntry.height / 2 -
                                                  row * kEntry.height)});
        flagList->addChild(menu.get());
    }
    panel->addChild(flagList, kFlagZ);
    // Hidden and deaf to touches until the flag button is tapped. The two settings change
    // together, so that the hidden list does not take touches meant for the buttons beneath it.
    flagList->setTouchEnabled(false);
    flagList->setVisible(false);
    // Shifts the content so that the top row shows first. With 122 rows the content is 4880 high
    // and the offset is 280 - 4880 = -4600, which brings its top edge to the top of the window.
    flagList->setContentOffset(0, kListWindow.height - float(rows) * kEntry.height);
}

void OptionSetting::doAction(eng::MenuItem* sender) {
    gameState->audio->playEffect(kClick);
    switch (sender->tag()) {
        case kCloseTag:
            close();
            break;
        case kLikeTag:
            askRecommendation();
            break;
        case kMoreAppTag:
            JNIBridge::getInstance()->callJava_simple("showMoreApps");
            break;
        case kFlagTag:
            flagList->setVisible(true);
            flagList->setTouchEnabled(true);
            break;
        case kMusicTag:
        case kEffectTag:
        case kVibrationTag:
            toggleSwitch(sender->tag());
            break;
        default:
            break;
    }
}

void OptionSetting::close() {
    // A second tap while the panel sinks is ignored, so the settings are not stored again.
    if (slideState == kClosing) return;
    eng::KeyValueStore& defaults = *gameState->userDefaults;
    // Despite their names, these three keys hold the "off" flags: true under "soundEnable" means
    // the music is off. Whatever reads them back has to keep to that sense.
    defaults.setBool("soundEnable", gameState->soundOff);
    defaults.setBool("effectEnable", gameState->effectOff);
    defaults.setBool("vibrateEnable", gameState->vibrateOff);
    defaults.flush();
    // The insertions store the text before each keystroke: the last one is stored here.
    nicknameField->detachWithIme();
    storeNickname();
    // sceneTrans unschedules itself once the panel is open, so it is scheduled again here. If the
    // panel is still rising, it turns round where it is.
    slideState = kClosing;
    schedule(&OptionSetting::sceneTrans);
}

// Cuts the text to 8 UTF-16 units, so "Astronauts" is stored as "Astronau". The field is rewritten
// if the cut or the repair of malformed text changed something, which keeps field and store equal.
void OptionSetting::storeNickname() {
    std::string text = cutNickname(nicknameField->string());
    if (text != nicknameField->string()) nicknameField->setString(text);
    gameState->userDefaults->setString("nickname", text);
    gameState->userDefaults->flush();
}

// The tags set here are what alertFunc goes by: the alert's tag names the question, the button's
// tag the answer.
void OptionSetting::askRecommendation() {
    MyLocal* texts = gameState->texts.get();
    auto alert = MyAlert::create(texts->getLocalForKey("thankyou"), {200, 100},
                                 texts->getLocalForKey("apprecommend"), 2);
    alert->setDelegateAlert(this, &OptionSetting::alertFunc);
    alert->setTag(kRecommendTag);
    MyButton* no = alert->getButton(0);
    no->setText("No :(");
    no->setTag(0);
    MyButton* like = alert->getButton(1);
    like->setText("Like! :)");
    like->setTag(kLikeAnswer);
    addChild(alert.get(), ExitQuestion::kAlertZ);
}

void OptionSetting::flagSet(eng::MenuItem* sender) {
    int i = sender->tag();
    // The tag is an index into countryCodes. A value outside it leaves the list open and the
    // country as it was.
    if (i < 0 || i >= int(countryCodes.size())) return;
    // The old button is removed while flagButton still points to it; addFlagButton then overwrites
    // the pointer.
    panel->removeChild(flagButton, true);
    country = countryCodes[size_t(i)];
    // One below the list's z. The list, built once, must still cover this newer button when it is
    // opened again.
    addFlagButton(kButtonZ);
    gameState->userDefaults->setString("country", country);
    gameState->userDefaults->flush();
    flagList->setVisible(false);
    flagList->setTouchEnabled(false);
}

// Answers to both the exit question and the recommendation arrive here. ExitQuestion gets the
// first look; the recommendation is then recognised by the tag of the alert, two parents above the
// button.
void OptionSetting::alertFunc(MyButton* sender) {
    if (ExitQuestion::handleAnswer(sender, backKeyArmed)) return;
    eng::Node* alert = sender->parent() ? sender->parent()->parent() : nullptr;
    if (alert && alert->tag() == kRecommendTag && sender->tag() == kLikeAnswer)
        JNIBridge::getInstance()->callJava_simple("showReview");
}

// Moves the panel 10 units a call, whatever the frame time. From -160 to 160 takes 32 calls, and
// the call after that ends the slide; the way down is the same in reverse.
void OptionSetting::sceneTrans(float) {
    float y = panel->position().y;
    if (slideState == kOpening) {
        if (y < kPanelOpenY) {
            panel->setPosition(panel->position().x, y + kSlideStep);
            return;
        }
        slideState = kOpen;
        unschedule(&OptionSetting::sceneTrans);
    } else if (slideState == kClosing) {
        if (y > kPanelClosedY) {
            panel->setPosition(panel->position().x, y - kSlideStep);
            return;
        }
        // Touches go off before the scene is replaced, and the state leaves kClosing so that a
        // further call would do nothing.
        setTouchEnabled(false);
        slideState = kOpen;
        eng::Director::instance().replaceScene(StartMenu::startScene().get());
        unschedule(&OptionSetting::sceneTrans);
    }
}

void OptionSetting::registerWithTouchDispatcher() {
    eng::Director::instance().touchDispatcher().addStandardDelegate(this, kTouchPriority);
}

void OptionSetting::touchesBegan(const eng::TouchList& touches) {
    for (eng::Touch* touch : touches)
        if (TouchUtil::isObjectInTouch(touch, nicknameField)) nicknameField->attachWithIme();
}

void OptionSetting::keyBackClicked() {
    ExitQuestion::ask(this, backKeyArmed, &OptionSetting::alertFunc);
}

// Runs before the insertion, so the field still holds the earlier text: a field of 8 letters can
// show a ninth until the next insertion or close() cuts it. With an empty field nothing is stored
// and the saved name stays. The result is true either way.
bool OptionSetting::textFieldWillInsert(eng::TextField& field, const std::string&) {
    if (field.string().empty()) return true;
    storeNickname();
    return true;
}
