/*
 * Runs the title screen, where four buttons stand on a ring that swipes and taps turn. Touches
 * pass through moveJudge, which starts a spin or calls tap; a tap on the front button leads to
 * myAction directly or, for the two play modes, through startPlay, startDeparture and the
 * frame-by-frame sceneTrans. Stage play may first wait for a join request, answered in
 * singleStart. spinning and transitionState shut out new gestures while something moves, and
 * frontType names the button in front or on its way there.
 */
#include "screens/StartMenu.h"

#include <optional>

#include "app/DBClass.h"
#include "app/TouchUtil.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "online/BVScore.h"
#include "online/JNIBridge.h"
#include "screens/BackAsteroid.h"
#include "screens/OptionSetting.h"
#include "screens/ScreenCaches.h"
#include "screens/SpaceStation.h"
#include "screens/Tutorial.h"
#include "ship/Pod.h"
#include "ship/ShuttleParent.h"
#include "widgets/ErrorAlert.h"
#include "widgets/ExitQuestion.h"

namespace {

// Keys of buttonsByName, read at type - 1, so their order has to match the button types 1 to 4.
constexpr const char* kButtonNames[] = {"stage", "unlimited", "moreapps", "option"};
constexpr const char* kClick = "buttonClick_High.m4a";

std::string touchKey(const eng::Touch* touch) {
    return std::to_string(touch->id());
}

// frontType moved by `shift` slots, within 1..4.
int wrapType(int type, int shift) {
    // Adding 4 after the first % is needed because C++ leaves a negative remainder: type 1 moved
    // by -1 gives -1, then 3, then type 4. Type 3 moved by +2 gives type 1.
    return ((type - 1 + shift) % 4 + 4) % 4 + 1;
}

}  // namespace

eng::Ptr<eng::Scene> StartMenu::startScene() {
    auto scene = eng::Scene::create();
    auto layer = eng::make<StartMenu>();
    scene->addChild(layer.get());
    return scene;
}

StartMenu::StartMenu() {
    setKeypadEnabled(true);
    backKeyArmed = true;
    setTouchEnabled(true);
    touchStarts.clear();
    store = DBClass::sharedInstance();

    if (store->firstTitle) {
        if (!hasIdentity()) showNicknameAlert();
        store->firstTitle = false;
    }
    store->previousRoundsScore = 0;
    store->unlimitedRound = 1;
    store->currentScene = 0;
    JNIBridge::getInstance()->callJava_simple("hideAdmob");

    // The store keeps this node between screens, so it has to leave its old parent before it is
    // added here.
    store->background->removeFromParent(false);
    addChild(store->background.get(), kBackgroundZ);

    auto title = eng::Sprite::create("maintitle.png");
    title->setPosition(kTitleAt);
    addChild(title.get(), kTitleZ, kTitleTag);

    for (int type = StartMenuButton::kStage; type <= StartMenuButton::kOption; ++type) {
        auto button = eng::make<StartMenuButton>();
        button->createMyButton(type);
        addChild(button.get(), button->orderZ, type);
        buttonsByName[kButtonNames[type - 1]] = button;
    }

    spinning = false;
    frontType = store->titleChoice;
    transitionState = kIdle;
    store->pod->shuttleConditionReset();
}

StartMenu::~StartMenu() {
    touchStarts.clear();
    buttonsByName.clear();
    purgeScreenCaches();
    removeAllChildren();
}

StartMenuButton* StartMenu::buttonOfType(int type) const {
    if (type < StartMenuButton::kStage || type > StartMenuButton::kOption) return nullptr;
    auto found = buttonsByName.find(kButtonNames[type - 1]);
    return found == buttonsByName.end() ? nullptr : found->second.get();
}

bool StartMenu::hasIdentity() const {
    return !store->userDefaults->getString("nickname", "").empty() &&
           !store->userDefaults->getString("country", "").empty();
}

void StartMenu::showNicknameAlert() {
    ErrorAlert::show(this, store->texts->getLocalForKey("nickmiss"), &StartMenu::alertFunc);
}

void StartMenu::touchesBegan(const eng::TouchList& touches) {
    for (eng::Touch* touch : touches)
        touchStarts[touchKey(touch)] = TouchUtil::pointFromTouch(touch);
}

void StartMenu::touchesMoved(const eng::TouchList& touches) {
    moveJudge(touches, true);
}

void StartMenu::touchesEnded(const eng::TouchList& touches) {
    moveJudge(touches, false);
}

// Handles moves and lifts alike. Starting points are kept by touch id, so several fingers do not
// mix, and a touch without a recorded start is passed over.
void StartMenu::moveJudge(const eng::TouchList& touches, bool moved) {
    for (eng::Touch* touch : touches) {
        auto start = touchStarts.find(touchKey(touch));
        if (start == touchStarts.end()) continue;
        touchNow = TouchUtil::pointFromTouch(touch);
        touchStart = start->second;
        if (!moved) touchStarts.erase(start);

        bool swiped = false;
        bool inBand = touchStart.y >= kBandLow && touchStart.y <= kBandHigh;
        if (inBand && !spinning && transitionState == kIdle) {
            if (touchNow.x >= touchStart.x + kSwipeLength) {
                store->audio->playEffect(kClick);
                startSpin(true, kQuarterTurn, -1);
                swiped = true;
            } else if (touchNow.x <= touchStart.x - kSwipeLength) {
                store->audio->playEffect(kClick);
                startSpin(false, kQuarterTurn, +1);
                swiped = true;
            }
        }
        // spinning is tested again because a swipe, even by an earlier touch in this list, may
        // just have set it.
        if (!moved && !swiped && !spinning && transitionState == kIdle) tap();
    }
}

void StartMenu::tap() {
    // Slot offsets from the front: 0 front, 1 right, 3 left, 2 back, tested in that order.
    for (int offset : {0, 1, 3, 2}) {
        // With type 4 in front, offset 1 asks for type 1. The front button is tried first, so it
        // wins where click areas overlap, and the first hit ends the search.
        StartMenuButton* button = buttonOfType(wrapType(frontType, offset));
        if (!button || !button->inClick(touchStart, touchNow)) continue;
        if (offset == 0) {
            if (button->type == StartMenuButton::kStage ||
                button->type == StartMenuButton::kUnlimited) {
                startPlay(button->type);
            } else {
                store->audio->playEffect(kClick);
                setTouchEnabled(false);
                myAction(button->type);
            }
            return;
        }
        store->audio->playEffect(kClick);
        if (offset == 1)
            startSpin(false, kQuarterTurn, +1);
        else if (offset == 3)
            startSpin(true, kQuarterTurn, -1);
        else
            startSpin(false, kHalfTurn, +2);
        return;
    }
}

// Direction and frontShift must agree: a right turn goes with -1, a left one with +1 or +2.
// frontType changes at once, before the buttons have moved.
void StartMenu::startSpin(bool right, int steps, int frontShift) {
    frontType = wrapType(frontType, frontShift);
    spinning = true;
    spinCount = 0;
    spinSteps = steps;
    if (right)
        schedule(&StartMenu::rightSpin);
    else
        schedule(&StartMenu::leftSpin);
}

void StartMenu::rightSpin(float) {
    spinStep(kSpinDegrees);
    if (!spinning) unschedule(&StartMenu::rightSpin);
}

void StartMenu::leftSpin(float) {
    spinStep(-kSpinDegrees);
    if (!spinning) unschedule(&StartMenu::leftSpin);
}

// The layer order is read after changeAngle, so it is the one that holds at the new angle. The
// step that brings spinCount to spinSteps clears spinning, and leftSpin or rightSpin then
// unschedules itself.
void StartMenu::spinStep(int degrees) {
    for (auto& [name, button] : buttonsByName) {
        button->changeAngle(button->angle + degrees);
        reorderChild(button.get(), button->orderZ);
    }
    spinCount += 1;
    if (spinCount >= spinSteps) spinning = false;
}

// Unlimited play departs without asking for membership. Stage play of a joined player goes
// straight to singleStart with "1"; otherwise the join request is sent and singleStart runs on its
// answer.
void StartMenu::startPlay(int type) {
    store->audio->playEffect(kClick);
    if (!hasIdentity()) {
        showNicknameAlert();
        return;
    }
    // Locked after the identity check, so a player shown the alert keeps the menu, and before the
    // join request, so no tap lands while it is pending.
    setTouchEnabled(false);
    if (type == StartMenuButton::kUnlimited) {
        startDeparture(2);
    } else if (store->joined) {
        singleStart("1");
    } else {
        joinAsked = true;
        BVScore::sharedObject()->joinToScores(this, &StartMenu::singleStart);
    }
}

// Settles the player's membership and then starts stage play. joinAsked tells the server's "1"
// from the one startPlay passes itself, and has to be read before it is cleared.
void StartMenu::singleStart(std::string answer) {
    eng::log::line("inner singleStart!!");
    // "1" also means "already a member", but from the join request itself (no member number
    // held yet) it is the server's first member number and is kept like any other.
    bool firstMember = joinAsked && store->userDefaults->getInt("UNIQUEID") < 1;
    joinAsked = false;
    if (answer != "1" || firstMember) {
        // An empty answer, or one that is not a number (an error page), failed.
        if (std::optional<int32_t> member = BVScore::wholeNumber(answer)) {
            // Negative codes are whole numbers too: -2 would be stored here, but fails the test
            // for 1 or more below, so the player is not marked as joined.
            store->userDefaults->setInt("UNIQUEID", *member);
            store->userDefaults->flush();
        } else {
            MyAlert* alert = ErrorAlert::show(this, "Network connect error", &StartMenu::alertFunc);
            alert->setTag(kNetworkAlertTag);
            alert->getButton(0)->setTag(kNetworkOkTag);
        }
    }
    // Play starts in every case, but only a member number makes the player joined, so a failed
    // sign-up is asked again at the next start.
    if (store->userDefaults->getInt("UNIQUEID") >= 1) {
        store->joined = true;
        store->userDefaults->setBool("joined", true);
        store->userDefaults->flush();
    }
    startDeparture(1);
}

// The action is a number for myAction, 1 for stage and 2 for unlimited. Leaving kIdle also stops
// moveJudge from taking swipes or taps.
void StartMenu::startDeparture(int action) {
    pendingAction = action;
    transitionState = kTitleLeaving;
    schedule(&StartMenu::sceneTrans);
}

// Runs in two phases: the title climbs to kTitleOut while the buttons sink by the same step, then
// the shuttle climbs to kShuttleTo. A missing title or shuttle ends its phase at once, so the
// action is still reached.
void StartMenu::sceneTrans(float) {
    if (transitionState == kTitleLeaving) {
        eng::Node* title = childByTag(kTitleTag);
        if (title && title->position().y < kTitleOut) {
            title->setPosition(title->position() + eng::Vec2(0, kTitleStep));
            for (int type = StartMenuButton::kStage; type <= StartMenuButton::kOption; ++type)
                if (eng::Node* button = childByTag(type))
                    button->setPosition(button->position() - eng::Vec2(0, kTitleStep));
            return;
        }
        transitionState = kShuttleRising;
        auto look = store->pod->createShuttleSprite();
        shuttleSprite = look.get();
        shuttleSprite->setPosition(kShuttleFrom);
        addChild(shuttleSprite, kShuttleZ, kShuttleTag);
    } else if (transitionState == kShuttleRising) {
        eng::Node* shuttle = childByTag(kShuttleTag);
        if (shuttle && shuttle->position().y < kShuttleTo) {
            shuttle->setPosition(shuttle->position() + eng::Vec2(0, kShuttleStep));
            return;
        }
        transitionState = kIdle;
        unschedule(&StartMenu::sceneTrans);
        myAction(pendingAction);
    }
}

void StartMenu::myAction(int type) {
    eng::Director& director = eng::Director::instance();
    switch (type) {
        case 1:
        case 2:
            store->playMode = type;
            store->lastRoundResult = 0;
            // Saved on the way out, so the next title screen starts from the same front button.
            store->titleChoice = frontType;
            if (store->tutorialDone) {
                store->previousRoundsScore = 0;
                director.replaceScene(SpaceStation::spaceStationScene().get());
            } else {
                director.replaceScene(Tutorial::tutorialScene().get());
            }
            break;
        case 3:
            JNIBridge::getInstance()->callJava_simple("showMoreApps");
            // This case stays on the title screen, so the touches that tap switched off have to
            // come back.
            setTouchEnabled(true);
            break;
        case 4:
            store->titleChoice = frontType;
            director.replaceScene(OptionSetting::optionScene().get());
            break;
        default:
            break;
    }
}

void StartMenu::keyBackClicked() {
    ExitQuestion::ask(this, backKeyArmed, &StartMenu::alertFunc);
}

// Whatever ExitQuestion does not claim leads to the option screen; the nickname and network alerts
// report here as well.
void StartMenu::alertFunc(MyButton* button) {
    if (ExitQuestion::handleAnswer(button, backKeyArmed)) return;
    setTouchEnabled(false);
    store->titleChoice = frontType;
    eng::Director::instance().replaceScene(OptionSetting::optionScene().get());
}
