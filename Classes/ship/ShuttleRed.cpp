/*
 * Builds a body, a plume fan and four hidden lamps, with tags 1 to 5 for plumes and 6 to 9 for
 * lamps. The 80-frame lamp cycle and 50-frame plume cycle count separately and line up again every
 * 400 frames.
 */
#include "ship/ShuttleRed.h"

void ShuttleRed::createShuttle() {
    addPart("ship_red.png", {0, 0}, 5);
    addPlumeFan("ship_redFireBig.png");
    addPart("ship_redLightRed.png", {-12, -4}, 6, 6)->setVisible(false);
    addPart("ship_redLightYellow.png", {-4, -5}, 6, 7)->setVisible(false);
    addPart("ship_redLightGreen.png", {4, -5}, 6, 8)->setVisible(false);
    addPart("ship_redLightBlue.png", {12, -4}, 6, 9)->setVisible(false);
    animCounter = 0;
    fireCounter = 0;
    schedule(&ShuttleRed::shuttleAnimation);
}

void ShuttleRed::shuttleAnimation(float) {
    runLampCycle(animCounter);
    runPlumeFan(fireCounter);
    animCounter = advance(animCounter, 79);
    fireCounter = advance(fireCounter, 49);
}
