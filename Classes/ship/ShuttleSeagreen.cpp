/*
 * Builds a body and three hidden signals stacked at one point, then shows them in turn over an
 * 80-frame cycle. Each switch hides the old signal as it shows the next, so two never overlap.
 */
#include "ship/ShuttleSeagreen.h"

void ShuttleSeagreen::createShuttle() {
    addPart("ship_seagreen.png", {0, 0}, 5);
    addPart("ship_seagreenConBlue.png", {0, 11}, 6, 6)->setVisible(false);
    addPart("ship_seagreenConOrange.png", {0, 11}, 6, 7)->setVisible(false);
    addPart("ship_seagreenConYellow.png", {0, 11}, 6, 8)->setVisible(false);
    animCounter = 0;
    schedule(&ShuttleSeagreen::shuttleAnimation);
}

void ShuttleSeagreen::shuttleAnimation(float) {
    // The first 20 frames of each cycle show no signal.
    switch (animCounter) {
        // Ends the yellow signal, which was lit from frame 60 to 79 of the cycle before.
        case 0:
            setPartVisible(8, false);
            break;
        case 20:
            setPartVisible(6, true);
            break;
        case 40:
            setPartVisible(6, false);
            setPartVisible(7, true);
            break;
        case 60:
            setPartVisible(7, false);
            setPartVisible(8, true);
            break;
        default:
            break;
    }
    animCounter = advance(animCounter, 79);
}
