/*
 * Describes the stage lobby as JSON, read from the SpaceStation layer of the given scene.
 * lobbyJson finds the layer and returns the text "null" without it, so the helpers take it by
 * reference and need no test of their own. Each helper returns finished JSON, which raw embeds as
 * it is. Labels, gauge parts and the ship scroller can each be absent while the lobby is up, and
 * each then turns into its own null.
 */
#include "lobby_json.h"

#include "app/DBClass.h"
#include "engine/scene.h"
#include "json.h"
#include "screens/SpaceStation.h"
#include "screens_json.h"
#include "widgets/TestLayerMaskDrag.h"

namespace headless {
namespace {

// A template, so it serves any label class that has string().
template <class Label>
std::string textOf(const Label* label) {
    return label ? jsonString(label->string()) : "null";
}

std::string labelsJson(const SpaceStation& lobby) {
    // The coin text comes from coinLabel when there is one and from coinCount otherwise; it is
    // null only when both are missing.
    return JsonObject()
        .raw("welcome", textOf(lobby.welcomeLabel))
        .raw("goal", textOf(lobby.goalLabel))
        .raw("ready", textOf(lobby.readyLabel))
        .raw("round", textOf(lobby.roundLabel))
        .raw("totalScore", textOf(lobby.totalScoreLabel))
        .raw("roundScore", textOf(lobby.roundScoreLabel))
        .raw("coin", lobby.coinLabel ? textOf(lobby.coinLabel) : textOf(lobby.coinCount))
        .raw("allUser", textOf(lobby.allUserLabel))
        .raw("rankPercent", textOf(lobby.rankPercentLabel))
        .str();
}

std::string shipListJson(const SpaceStation& lobby) {
    if (!lobby.shipScroller) return "null";
    eng::Vec2 offset = lobby.shipScroller->getContentOffset();
    std::string owned = "[";
    // Ships not owned are skipped, so the comma depends on whether a name has been written (more
    // than the opening bracket) and not on the id. shipNames needs an entry for each id below
    // kShipCount.
    for (int id = 0; id < SpaceStation::kShipCount; ++id)
        if (lobby.ownsShip(id))
            owned += (owned.size() > 1 ? "," : "") + jsonString(lobby.shipNames[size_t(id)]);
    return JsonObject()
        .raw("contentOffset", "[" + jsonNumber(offset.x) + "," + jsonNumber(offset.y) + "]")
        .raw("owned", owned + "]")
        .str();
}

std::string medalsJson(const DBClass& store) {
    std::string json = "[";
    // Medals are numbered from 1, so medal n lands at array index n - 1. A medal missing from the
    // map counts as 0, and atoi also gives 0 for text that does not start with a number: a map
    // holding only 2 with "5" gives [0,5,0,0].
    for (int medal = 1; medal <= 4; ++medal) {
        auto count = store.medals.find(medal);
        json += (medal > 1 ? "," : "") +
                std::to_string(count == store.medals.end() ? 0 : std::atoi(count->second.c_str()));
    }
    return json + "]";
}

}  // namespace

std::string lobbyJson(eng::Scene* scene) {
    SpaceStation* lobby = findLayer<SpaceStation>(scene);
    if (!lobby) return "null";
    return JsonObject()
        .add("stationState", lobby->stationState)
        .add("selectedRound", lobby->selectedRound)
        .add("leaveAction", lobby->leaveAction)
        .add("roundScoreLeft", lobby->roundScoreLeft)
        .add("runTotal", lobby->runTotal)
        .add("delayTicks", lobby->delayTicks)
        .raw("labels", labelsJson(*lobby))
        .raw("rankBarScale", lobby->rankBar ? jsonNumber(lobby->rankBar->scaleX()) : "null")
        .raw("rankMarkerX",
             lobby->rankMarker ? jsonNumber(lobby->rankMarker->position().x) : "null")
        .raw("shipList", shipListJson(*lobby))
        .add("garageOpen", lobby->stationState == SpaceStation::kGarageOpen)
        .raw("medals", medalsJson(*lobby->store))
        .str();
}

}  // namespace headless
