#include "autopilot.h"

#include "engine/director.h"
#include "finger.h"
#include "menus.h"
#include "pilot.h"
#include "play/MainGame.h"
#include "round_watch.h"

namespace bot {

// What the autopilot is made of: one finger, shared by the menu presser and the pilot, and the
// record of the rounds.
class Player {
  public:
    Player() : menus(finger), pilot(finger) {}

    Finger finger;
    MenuPresser menus;
    Pilot pilot;
    RoundWatch watch;
};

Autopilot::Autopilot() : player_(std::make_unique<Player>()) {}

Autopilot::~Autopilot() = default;

void Autopilot::beforeFrame() {
    eng::Scene* scene = eng::Director::instance().currentScene();
    MainGame* game = scene ? scene->firstChildOfType<MainGame>() : nullptr;
    // The player pressed the back key: hands off until the question is answered.
    bool handsOff = exitQuestionOpen(scene);
    if (handsOff && player_->finger.isDown()) player_->finger.up();
    if (game)
        player_->pilot.beforeFrame(*game, !handsOff);
    else if (!handsOff)
        player_->menus.beforeFrame(scene);
    player_->watch.observe(game, player_->pilot.lastHit());
}

std::vector<RoundOutcome> Autopilot::takeFinishedRounds() {
    return player_->watch.takeFinished();
}

}  // namespace bot
