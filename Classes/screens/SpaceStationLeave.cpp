#include "app/DBClass.h"
#include "engine/director.h"
#include "screens/OptionSetting.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "screens/StartMenuButton.h"

namespace {

constexpr float kShuttleStep = 5;
constexpr float kShuttleOutFromCentre = 200;
// The title comes in from above and its buttons from below, to where the title shows them.
constexpr eng::Vec2 kTitleFrom{240, 540};
constexpr float kTitleStop = 220;
constexpr float kTitleStep = 5;
// Equals the title's way from 540 down to 220. At 5 per step both take 64 steps, so the buttons
// arrive exactly when the title stops; change one of these values and the others must follow.
constexpr float kButtonsBelow = 320;
constexpr int kButtonTagBase = 100;
constexpr int kButtonTypes = 4;

}  // namespace

void SpaceStation::shuttleUpStep() {
    if (shuttle->position().y < centre.y + kShuttleOutFromCentre) {
        shuttle->setPosition(shuttle->position() + eng::Vec2(0, kShuttleStep));
        return;
    }
    setState(kTitleIn);
    eng::Ptr<eng::Sprite> title = eng::Sprite::create("maintitle.png");
    title->setPosition(kTitleFrom);
    addChild(title.get(), kTitleZ, kTitleTag);
    for (int type = 1; type <= kButtonTypes; ++type) {
        auto button = eng::make<StartMenuButton>();
        // Has to run first, since the position and orderZ used below belong to the finished
        // button.
        button->createMyButton(type);
        button->setPosition(button->position() - eng::Vec2(0, kButtonsBelow));
        addChild(button.get(), button->orderZ, kButtonTagBase + type);
    }
}

void SpaceStation::titleInStep() {
    eng::Node* title = childByTag(kTitleTag);
    if (title->position().y > kTitleStop) {
        title->setPosition(title->position() - eng::Vec2(0, kTitleStep));
        for (int type = 1; type <= kButtonTypes; ++type) {
            eng::Node* button = childByTag(kButtonTagBase + type);
            button->setPosition(button->position() + eng::Vec2(0, kTitleStep));
        }
        return;
    }
    // Touches and the stepping are stopped before the scene is replaced, so no further step runs
    // on the outgoing screen.
    setTouchEnabled(false);
    setState(kReplaced);
    stopChangeState();
    eng::Director::instance().replaceScene(StartMenu::startScene().get());
}

void SpaceStation::leaveForOptions() {
    // The lobby is left as the other ways out leave it, so the Java bridge stops taking it for
    // state 9 and a late web-view answer hides the web view rather than showing it.
    setState(kReplaced);
    stopChangeState();
    eng::Director::instance().replaceScene(OptionSetting::optionScene().get());
}
