#include "ship/ShuttleGreen.h"

#include <cstdlib>

void ShuttleGreen::createShuttle() {
    addPart("ship_green_front.png", {0, 0}, 5);
    addPart("ship_green_back.png", {0, 0}, 1);
    for (int j = 0; j < 3; ++j) {
        eng::Node* plume =
            addPart("ship_greenFireBig.png", {9.0f * j - 9, float(std::abs(j - 1) - 7)}, 2, j + 1);
        plume->setAnchorPoint({0.5f, 1.0f});
        plume->setRotation(12.0f - 12 * j);
    }
    animCounter = 0;
    schedule(&ShuttleGreen::shuttleAnimation);
}

void ShuttleGreen::shuttleAnimation(float) {
    // Plumes 1, 2, 3 pulse ten frames apart, from a smaller start than the fans of other ships.
    pulsePlume(animCounter / 10 + 1, animCounter % 10, 0.3f);
    animCounter = advance(animCounter, 29);
}
