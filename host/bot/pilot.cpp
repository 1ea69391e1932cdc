#include "pilot.h"

#include <cmath>

#include "app/DBClass.h"
#include "play/MainGame.h"
#include "play/ShuttleMove.h"
#include "ship/Pod.h"

namespace bot {

void Pilot::swipe(int bits) {
    float dx = (bits & shuttle_move::kRight ? 1.f : 0.f) - (bits & shuttle_move::kLeft ? 1.f : 0.f);
    float dy = (bits & shuttle_move::kUp ? 1.f : 0.f) - (bits & shuttle_move::kDown ? 1.f : 0.f);
    float length = std::sqrt(dx * dx + dy * dy);
    eng::Vec2 from = finger_.start();
    finger_.moveTo({from.x + dx / length * kSwipeLength, from.y + dy / length * kSwipeLength});
    finger_.up();
}

namespace {

// The swipe that moves the shuttle the other way.
int reversed(int bits) {
    int out = 0;
    if (bits & shuttle_move::kUp) out |= shuttle_move::kDown;
    if (bits & shuttle_move::kDown) out |= shuttle_move::kUp;
    if (bits & shuttle_move::kLeft) out |= shuttle_move::kRight;
    if (bits & shuttle_move::kRight) out |= shuttle_move::kLeft;
    return out;
}

}  // namespace

void Pilot::beforeFrame(MainGame& game, bool act) {
    const World& world = observer_.look(game);
    int kind = planner_.touching(world);
    // Every hazard's hit code is the kind number of its row.
    lastHit_ = {kind, kind};
    if (!act) return;
    if (!finger_.isDown()) {
        finger_.down({kRestX, kRestY});
        return;
    }
    const Pod& pod = *DBClass::sharedInstance()->pod;
    if (pod.moving || game.dying || !game.isTouchEnabled()) return;
    // A decision to wait holds for a frame before the next look.
    if (waitHeld_ > 0) {
        --waitHeld_;
        return;
    }
    Choice choice = planner_.choose(world);
    if (!choice.move) waitHeld_ = kWaitHold;
    if (choice.move) swipe(world.swipeFactor < 0 ? reversed(choice.move) : choice.move);
}

}  // namespace bot
