// The families of the pack; each draws or synthesises its files into the pack.
#pragma once

#include "pack.h"

namespace assetgen {

void drawSpace(Pack& pack);      // back pictures, planets, stars, landing rings, cover
void drawHazards(Pack& pack);    // meteors, stones, street hazards, drill
void drawItems(Pack& pack);      // item box sheet, coins, hit effects, HUD icons
void drawShips(Pack& pack);      // the seven ships, their pieces, silhouettes and cards
// The assembled look of the ship `key` ("ship_red", ...) through `base` (32 x 32 body box ->
// canvas pixels).
void drawShipLook(Canvas& c, const std::string& key, const Xform& base);
void drawStation(Pack& pack);    // lobby: robots, dropship halves, road, garage, ranking
void drawInterface(Pack& pack);  // title, buttons, options panel, switches, HUD gauge, pause
void drawFlags(Pack& pack);      // the country flags of the options screen
void writeFonts(Pack& pack);     // bitmap font and character-map fonts
void writeSounds(Pack& pack);    // effects and music

}  // namespace assetgen
