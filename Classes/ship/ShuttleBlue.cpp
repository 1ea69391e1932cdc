/*
 * Builds a body and four hidden lamps, then steps the shared lamp cycle from a scheduled callback;
 * tags 6 to 9 must stay as they are because runLampCycle finds the lamps by them.
 */
#include "ship/ShuttleBlue.h"

void ShuttleBlue::createShuttle() {
    addPart("ship_blue.png", {0, 0}, 5);
    addPart("ship_blueLightRed.png", {-8.5f, -7}, 6, 6)->setVisible(false);
    addPart("ship_blueLightYellow.png", {-3, -7}, 6, 7)->setVisible(false);
    addPart("ship_blueLightGreen.png", {3, -7}, 6, 8)->setVisible(false);
    addPart("ship_blueLightBlue.png", {8.5f, -7}, 6, 9)->setVisible(false);
    animCounter = 0;
    schedule(&ShuttleBlue::shuttleAnimation);
}

void ShuttleBlue::shuttleAnimation(float) {
    runLampCycle(animCounter);
    animCounter = advance(animCounter, 79);
}
