#include "ship/ShuttleYellow.h"

#include <cstdlib>

void ShuttleYellow::createShuttle() {
    addPart("ship_yellow.png", {0, 0}, 5);
    for (int i = 0; i < 3; ++i) {
        // Each off lamp is added after its on lamp, so it covers it while shown.
        eng::Vec2 at(12.0f * i - 12, 2.0f * (std::abs(i - 1) - 6));
        float rotation = 15.0f - 15 * i;
        addPart("ship_yellowLightOn.png", at, 4, 2 * i + 1)->setRotation(rotation);
        eng::Node* off = addPart("ship_yellowLightOff.png", at, 4, 2 * i + 2);
        off->setRotation(rotation);
        off->setVisible(false);
    }
    animCounter = 0;
    schedule(&ShuttleYellow::shuttleAnimation, 0.5f);
}

void ShuttleYellow::shuttleAnimation(float) {
    // The off image moves left, centre, right: off lamps 2, 4, 6.
    int shown = 2 * animCounter + 2;
    int hidden = animCounter == 0 ? 6 : shown - 2;
    setPartVisible(hidden, false);
    setPartVisible(shown, true);
    animCounter = advance(animCounter, 2);
}
