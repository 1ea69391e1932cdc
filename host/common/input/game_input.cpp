/*
 * Turns directions and buttons into touches or HUD actions, depending on which layer the running
 * scene holds. Each call asks the director for the current scene again, so no screen is remembered
 * in between. direction and confirm only queue swipes and taps, which happen as the KeySwipePlayer
 * is stepped; togglePause acts on the HUD at once.
 */
#include "game_input.h"

#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "play/MainGame.h"
#include "play/PlayUI.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "widgets/TestLayer.h"

namespace hostcommon {
namespace {

template <class T>
T* runningLayer() {
    eng::Scene* scene = eng::Director::instance().currentScene();
    return scene ? scene->firstChildOfType<T>() : nullptr;
}

}  // namespace

void GameInput::direction(eng::Vec2 unit, bool alternate) {
    if (runningLayer<StartMenu>()) {
        // Only the sign of x counts here: a diagonal of (-0.7, 0.7) becomes (-1, 0), and the swipe
        // runs the full 60 units from x 240 to 180. Straight up or down does nothing.
        if (unit.x != 0)
            swipes_.queue(kCarouselStart, {unit.x > 0 ? 1.0f : -1.0f, 0}, kCarouselSwipe);
        return;
    }
    if (SpaceStation* lobby = runningLayer<SpaceStation>()) {
        if (unit.x == 0) return;
        bool right = unit.x > 0;
        if (alternate) {
            tapMenu(right ? lobby->listRightButton : lobby->listLeftButton);
        } else if (right) {
            // The arrow exists in two forms, and the tap goes to whichever is showing. If the
            // fallback is missing or hidden as well, tapMenu drops the tap.
            tapMenu(lobby->nextRoundButton && lobby->nextRoundButton->isVisible()
                        ? lobby->nextRoundButton
                        : lobby->nextRoundButtonOff);
        } else {
            tapMenu(lobby->prevRoundButton && lobby->prevRoundButton->isVisible()
                        ? lobby->prevRoundButton
                        : lobby->prevRoundButtonOff);
        }
        return;
    }
    swipes_.queue(unit);
}

// A swipe of length 0 is a tap. The first child alone is used, and its middle is in its own
// coordinates, (50, 20) for an item of 100 by 40, so it must be converted to world space before it
// is queued.
void GameInput::tapMenu(const eng::Menu* menu) {
    if (!menu || !TestLayer::isShown(menu) || menu->children().empty()) return;
    const eng::Node* item = menu->children()[0].get();
    eng::Size size = item->contentSize();
    swipes_.queue(item->convertToWorldSpace({size.width / 2, size.height / 2}), {}, 0);
}

bool GameInput::confirm() {
    if (SpaceStation* lobby = runningLayer<SpaceStation>()) {
        tapMenu(lobby->startMenu);
        return true;
    }
    StartMenu* title = runningLayer<StartMenu>();
    if (!title) return false;
    // The key counts as handled on the title even when no button has the front type; there is just
    // nothing to tap then.
    if (StartMenuButton* front = title->buttonOfType(title->frontType))
        swipes_.queue(front->carouselPoint, {}, 0);
    return true;
}

bool GameInput::togglePause() {
    MainGame* game = runningLayer<MainGame>();
    if (!game || !game->hud) return false;
    // The HUD's own buttons: pause, or resume once the pause has taken hold.
    bool resume = DBClass::sharedInstance()->paused;
    // resume was read once, before the press, because the press may change the paused flag; the
    // note and the tag below thus agree.
    if (hudNote_) hudNote_(resume ? "hud-resume" : "hud-pause");
    auto button = eng::make<eng::MenuItem>();
    button->setTag(resume ? PlayUI::kResumeItemTag : PlayUI::kPauseItemTag);
    game->hud->doAction(button.get());
    return true;
}

}  // namespace hostcommon
