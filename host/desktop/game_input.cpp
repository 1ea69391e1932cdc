/*
 * Turns directions, confirm and pause into what the running screen understands, judged by which
 * layer type the director's current scene holds. Directions and confirm are queued on the key
 * swipe player, while pause goes straight to the HUD.
 */
#include "game_input.h"

#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "play/MainGame.h"
#include "play/PlayUI.h"
#include "screens/StartMenu.h"

namespace desktop {
namespace {

template <class T>
T* runningLayer() {
    eng::Scene* scene = eng::Director::instance().currentScene();
    return scene ? scene->firstChildOfType<T>() : nullptr;
}

}  // namespace

void GameInput::direction(eng::Vec2 unit) {
    if (runningLayer<StartMenu>()) {
        // Only the sign of x counts: an up-right diagonal turns the carousel like a plain right,
        // and straight up or down does nothing.
        if (unit.x != 0)
            swipes_.queue(kCarouselStart, {unit.x > 0 ? 1.0f : -1.0f, 0}, kCarouselSwipe);
        return;
    }
    swipes_.queue(unit);
}

bool GameInput::confirm() {
    StartMenu* title = runningLayer<StartMenu>();
    if (!title) return false;
    // Zero direction and length make it a tap. The press counts as handled even with no front
    // button.
    if (StartMenuButton* front = title->buttonOfType(title->frontType))
        swipes_.queue(front->carouselPoint, {}, 0);
    return true;
}

bool GameInput::togglePause() {
    MainGame* game = runningLayer<MainGame>();
    if (!game || !game->hud) return false;
    // The HUD's own buttons: pause, or resume once the pause has taken hold.
    auto button = eng::make<eng::MenuItem>();
    button->setTag(DBClass::sharedInstance()->paused ? PlayUI::kResumeItemTag
                                                     : PlayUI::kPauseItemTag);
    game->hud->doAction(button.get());
    return true;
}

}  // namespace desktop
