/*
 * Writes the state of a running round as JSON, starting from the MainGame layer of the scene and
 * following its hud pointer for what the HUD shows. Without the layer the result is the text
 * "null"; without a HUD it is an object with the round's own fields only.
 */
#include "play_json.h"

#include "json.h"
#include "play/MainGame.h"
#include "play/PlayUI.h"
#include "screens_json.h"

namespace headless {

MainGame* findMainGame(eng::Scene* scene) {
    return findLayer<MainGame>(scene);
}

std::string playJson(eng::Scene* scene) {
    MainGame* game = findMainGame(scene);
    if (!game) return "null";
    JsonObject o;
    o.add("reverseFactor", game->reverseFactor)
        .add("rowFactor", game->rowFactor)
        .add("noMoreStreets", game->noMoreStreets)
        .add("dying", game->dying)
        .add("warningOn", game->warningOn)
        .add("shakeStep", game->shakeStep)
        .add("finalHeight", game->finalHeight)
        .add("startCreateHeight", game->startCreateHeight);
    // With no HUD the keys below are left out altogether, not written as null, so a reader must
    // allow for their absence.
    if (PlayUI* hud = game->hud) {
        std::string items = "[";
        // The list starts as "[", so a size above 1 means an item is already there and a comma is
        // due. An item without a timer label gets an empty text.
        for (const auto& view : hud->itemViews)
            items += (items.size() > 1 ? "," : "") +
                     JsonObject()
                         .add("kind", view->kind)
                         .add("timer", view->timerLabel ? view->timerLabel->string() : "")
                         .str();
        o.raw("items", items + "]")
            .add("lifeLabel", hud->lifeLabel ? hud->lifeLabel->string() : "")
            .add("coinLabel", hud->coinLabel ? hud->coinLabel->string() : "")
            .add("scoreLabel", hud->scoreLabel ? hud->scoreLabel->string() : "")
            .add("pauseOverlay", hud->pauseOverlayShown());
    }
    return o.str();
}

}  // namespace headless
