#include "pilot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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

// The hit code a hazard of each row kind gives.
int hitCode(int kind) {
    return kind;
}

}  // namespace

void Pilot::beforeFrame(MainGame& game, bool act) {
    const World& world = observer_.look(game);
    int kind = planner_.touching(world);
    lastHit_ = {kind, hitCode(kind)};
    if (std::getenv("BOT_TRACE") && DBClass::sharedInstance()->pod->lives != lives_)
        std::fprintf(stderr, "lives %d -> %d at %.0f,%.0f touching %d\n", lives_,
                     DBClass::sharedInstance()->pod->lives, world.x, world.y, kind);
    lives_ = DBClass::sharedInstance()->pod->lives;
    if (!act) return;
    if (!finger_.isDown()) {
        finger_.down({kRestX, kRestY});
        return;
    }
    const Pod& pod = *DBClass::sharedInstance()->pod;
    if (pod.moving || game.dying || !game.isTouchEnabled()) return;
    Choice choice = planner_.choose(world);
    if (std::getenv("BOT_TRACE")) {
        std::fprintf(stderr, "pos %.0f,%.0f drill %.0f move %d value %.0f rows:", world.x, world.y,
                     world.drillLine, choice.move, choice.value);
        for (auto [row, kind] : world.rows)
            if (row >= world.y - 64 && row <= world.y + 96) std::fprintf(stderr, " %d:%d", row, kind);
        std::fprintf(stderr, "\n");
    }
    if (choice.move) swipe(world.swipeFactor < 0 ? reversed(choice.move) : choice.move);
}

}  // namespace bot
