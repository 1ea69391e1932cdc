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

int Pilot::decide(MainGame&) {
    return shuttle_move::kUp;
}

void Pilot::beforeFrame(MainGame& game) {
    if (!finger_.isDown()) {
        finger_.down({kRestX, kRestY});
        return;
    }
    const Pod& pod = *DBClass::sharedInstance()->pod;
    if (pod.moving || game.dying || !game.isTouchEnabled()) return;
    if (int bits = decide(game)) swipe(bits);
}

}  // namespace bot
