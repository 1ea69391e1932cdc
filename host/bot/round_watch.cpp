/*
 * Compares the store's lives, coins and score frame by frame to build one outcome per round. A
 * round is queued when the shuttle is dying or, failing that, when its scene goes away; queued
 * outcomes wait until the caller takes them.
 */
#include "round_watch.h"

#include <utility>

#include "app/DBClass.h"
#include "field/BackIMGs.h"
#include "play/MainGame.h"
#include "screens/SpaceStation.h"
#include "ship/Pod.h"

namespace bot {
namespace {

// The drill catches the shuttle once its line is less than this below the shuttle's cell.
constexpr float kDrillCatch = 108;

}  // namespace

void RoundWatch::begin(MainGame* game) {
    DBClass& store = *DBClass::sharedInstance();
    game_ = game;
    ended_ = false;
    current_ = RoundOutcome{};
    current_.mode = store.playMode;
    current_.round = store.round;
    lives_ = store.pod->lives;
    coinsAtStart_ = store.coins;
}

void RoundWatch::finish(bool cleared, const std::string& cause) {
    current_.cleared = cleared;
    current_.deathCause = cause;
    // A survived hit also sets deathHit, so a clear or a drill death must drop it.
    if (cause != "hit") current_.deathHit = {};
    finished_.push_back(current_);
    ended_ = true;
}

void RoundWatch::observe(MainGame* game, const HitRecord& hit) {
    DBClass& store = *DBClass::sharedInstance();
    if (game_ && game != game_) {
        // The play scene is gone: a round that did not die was cleared.
        if (!ended_) finish(store.lastRoundResult == SpaceStation::kCleared, "");
        game_ = nullptr;
    }
    if (!game) return;
    if (!game_) begin(game);
    if (ended_) return;

    ++current_.frames;
    const Pod& pod = *store.pod;
    if (pod.lives < lives_) {
        // A fall from 3 lives to 1 adds 2 here but only one entry to hits.
        current_.livesLost += lives_ - pod.lives;
        current_.hits.push_back(hit);
        current_.deathHit = hit;
    }
    // Gained lives count too, so the next loss is measured from the raised number.
    lives_ = pod.lives;
    current_.coins = store.coins - coinsAtStart_;
    current_.score = long(store.roundScore);
    if (game->dying) {
        // With the shuttle at y 500, a line at 393 gives "drill" if lives remain, otherwise "hit".
        bool caught = float(game->field->timeLimit->drillLine) > pod.position.y - kDrillCatch;
        finish(false, caught && pod.lives > 0 ? "drill" : "hit");
    }
}

std::vector<RoundOutcome> RoundWatch::takeFinished() {
    return std::exchange(finished_, {});
}

}  // namespace bot
