#include "widgets/MyAlert.h"

#include <algorithm>

#include "app/DBClass.h"
#include "app/TouchUtil.h"
#include "engine/director.h"
#include "widgets/AssertBox.h"

namespace {

constexpr const char* kPaper = "whitePaper.png";
constexpr const char* kClick = "buttonClick_High.m4a";
constexpr const char* kSourcePath = "jni/../../Classes/MyAlertView";
constexpr int kCreateCheckLine = 77;
constexpr int kGetButtonCheckLine = 100;

// A null title or message becomes empty text, so the labels get a valid string.
const char* orEmpty(const char* text) {
    return text ? text : "";
}

// Every alert alive, so that a new one can register before those already on screen.
std::vector<MyAlert*>& liveAlerts() {
    static std::vector<MyAlert*> alerts;
    return alerts;
}

}  // namespace

MyAlert::MyAlert() : store(DBClass::sharedInstance()) {
    // The layer registers through registerWithTouchDispatcher whenever the alert is in the
    // running scene and drops the registration when it leaves, so a touch never reaches an alert
    // whose scene is gone. The wheel is held the same way, so nothing behind scrolls either.
    setTouchEnabled(true);
    setWheelEnabled(true);
    liveAlerts().push_back(this);
}

MyAlert::~MyAlert() {
    std::erase(liveAlerts(), this);
}

eng::Ptr<MyAlert> MyAlert::create(const char* title, eng::Size messageSize, const char* message,
                                  int buttonCount) {
    // Checked before anything is built, so through create the layout in init sees only 1 to 4
    // buttons.
    if (buttonCount < 1 || buttonCount > 4) {
        showAssertBox(kSourcePath, "create", kCreateCheckLine);
        return nullptr;
    }
    auto alert = eng::make<MyAlert>();
    alert->init(title, messageSize, message, buttonCount);
    return alert;
}

bool MyAlert::init(const char* title, eng::Size messageSize, const char* message, int count) {
    buttonCount = count;
    fontName.clear();
    float width = 0, height = 0;

    auto titleText = eng::Label::create(orEmpty(title), fontName, kFontSize);
    titleText->setColor(kTitleColour);
    height += 40;

    auto messageText =
        eng::Label::create(orEmpty(message), fontName, kFontSize, messageSize,
                           eng::TextAlignment::Center, eng::VerticalTextAlignment::Center);
    messageText->setColor(kMessageColour);
    height = messageSize.height + 10 + height;
    // The minimum of 240 holds the widest row: three 70-unit buttons centred 80 apart reach from 5
    // to 235.
    width = std::max(messageSize.width + 40, 240.0f);
    // Room for the button rows: a message 100 high gives 40 + 110 + 60 = 210 with one row and 40 +
    // 110 + 110 = 260 with two.
    if (count >= 1 && count <= 3) height += 60;
    if (count == 4) height += 110;
    panelSize = {width, height};

    auto paper = eng::Sprite::create(kPaper, {0, 0, width, height});
    paper->setTextureRect({0, 0, width, height});  // keeps the size when the picture is missing
    paper->setPosition(240, 160);
    addChild(paper.get(), kPanelZ);
    panel = paper.get();

    titleText->setPosition(width / 2, height - 20);
    panel->addChild(titleText.get(), kTextZ);
    titleLabel = titleText.get();
    // The title keeps the top 40 units. In a panel 210 high, a message 100 high is centred at 120
    // and ends at 70, above the buttons, whose tops are at 60.
    messageText->setPosition(width / 2, (height - 40) - messageSize.height / 2);
    panel->addChild(messageText.get(), kTextZ);
    messageLabel = messageText.get();

    buttons.clear();
    float mid = width / 2;
    switch (count) {
        case 1:
            addButton({100, 50}, {mid, 35});
            break;
        case 2:
            addButton({85, 50}, {mid - 52, 35});
            addButton({85, 50}, {mid + 52, 35});
            break;
        case 3:
            addButton({70, 50}, {mid - 80, 35});
            addButton({70, 50}, {mid, 35});
            addButton({70, 50}, {mid + 80, 35});
            break;
        // Indexes run row by row: 0 and 1 are the upper pair, 2 and 3 the lower.
        case 4:
            addButton({85, 40}, {mid - 52, 80});
            addButton({85, 40}, {mid + 52, 80});
            addButton({85, 40}, {mid - 52, 30});
            addButton({85, 40}, {mid + 52, 30});
            break;
        default:
            break;
    }
    return true;
}

// The order of calls sets the index used by getButton and pressedIndex. buttonCount is not raised
// here, so getButton refuses a button added beyond the count given to init.
void MyAlert::addButton(eng::Size size, eng::Vec2 position) {
    auto button = MyButton::create(size);
    button->setPosition(position);
    panel->addChild(button.get());
    buttons.push_back(button);
}

MyButton* MyAlert::getButton(int index) {
    if (index < 0 || index >= buttonCount || index >= static_cast<int>(buttons.size())) {
        showAssertBox(kSourcePath, "getButton", kGetButtonCheckLine);
        return nullptr;
    }
    return buttons[static_cast<size_t>(index)].get();
}

// Reaches only the buttons that exist now, so call it after init; a later call replaces the
// earlier delegate.
void MyAlert::setDelegateAlert(eng::Ref* target, AlertCallback selector) {
    for (auto& button : buttons) {
        button->target = target;
        button->selector = selector;
    }
}

void MyAlert::registerWithTouchDispatcher() {
    // The dispatcher serves equal priorities in order of registration, so an alert registers
    // one before the lowest alert already registered: the newest, drawn on top, answers first
    // and blocks the older ones behind it as it blocks everything else.
    auto& dispatcher = eng::Director::instance().touchDispatcher();
    int priority = kTouchPriority;
    for (MyAlert* other : liveAlerts()) {
        auto* key = static_cast<eng::TargetedTouchDelegate*>(other);
        if (other != this && dispatcher.hasDelegate(key))
            priority = std::min(priority, dispatcher.priorityOf(key) - 1);
    }
    dispatcher.addTargetedDelegate(this, priority, true);
}

void MyAlert::registerWithWheelDispatcher() {
    eng::Director::instance().wheelDispatcher().add(this, kTouchPriority);
}

bool MyAlert::wheelScrolled(const eng::WheelEvent&) {
    return true;
}

bool MyAlert::touchBegan(eng::Touch* touch) {
    // While one button is armed `ready` is false, so a second touch cannot arm another.
    if (ready && TouchUtil::isObjectInTouch(touch, this)) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (TouchUtil::isObjectInTouch(touch, buttons[i].get())) {
                pressedIndex = static_cast<int>(i);
                ready = false;
                break;
            }
        }
    }
    return true;  // claimed, so swallowed, whatever it hits
}

// Fires only when the release is over the button that was pressed; sliding to a different button
// abandons the press. With nothing armed the release is ignored, which also keeps the index -1 out
// of the lookup.
void MyAlert::touchEnded(eng::Touch* touch) {
    if (ready || pressedIndex == -1) return;
    MyButton* armed = buttons[static_cast<size_t>(pressedIndex)].get();
    if (TouchUtil::isObjectInTouch(touch, armed))
        fire(armed);
    else
        abandonPress();
}

void MyAlert::touchCancelled(eng::Touch*) {
    abandonPress();
}

// Resets both fields together, since `ready` being false must go with a valid pressedIndex.
void MyAlert::abandonPress() {
    ready = true;
    pressedIndex = -1;
}

void MyAlert::fire(MyButton* button) {
    // The delegate may drop the last references elsewhere (its scene, a new alert).
    eng::Ptr<MyAlert> keepAlert(this);
    eng::Ptr<MyButton> keepButton(button);
    // Done before the delegate runs, so no further touch can answer the alert meanwhile.
    setTouchEnabled(false);  // which also takes the alert off the touch dispatcher
    abandonPress();
    store->audio->playEffect(kClick);
    // Copied first, so the call does not depend on changes made to the button while the delegate
    // runs.
    eng::Ref* target = button->target;
    AlertCallback selector = button->selector;
    if (target && selector) (target->*selector)(button);
    // Comes after the delegate, which can therefore still use the alert in its scene; without a
    // delegate the alert simply closes.
    removeFromParent(true);
}
