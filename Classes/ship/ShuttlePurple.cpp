#include "ship/ShuttlePurple.h"

#include <cmath>

void ShuttlePurple::createShuttle() {
    addPart("ship_purple.png", {0, 0}, 5);
    addPart("ship_purpleEffect.png", {0, 0}, 6, 6);
    schedule(&ShuttlePurple::shuttleAnimation);
}

void ShuttlePurple::shuttleAnimation(float) {
    // Kept within one turn so the angle never loses precision however long the look spins.
    if (eng::Node* effect = childByTag(6))
        effect->setRotation(std::fmod(effect->rotation() + 10.0f, 360.0f));
}
