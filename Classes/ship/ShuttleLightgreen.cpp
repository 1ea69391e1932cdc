/*
 * Builds a body, a plume fan and two wings, then moves wings and plumes from separate counters of
 * 30 and 50 frames, so the joint pattern repeats every 150 frames.
 */
#include "ship/ShuttleLightgreen.h"

void ShuttleLightgreen::createShuttle() {
    addPart("ship_lightgreen.png", {0, 0}, 5);
    addPlumeFan("ship_lightgreenFireBig.png");
    addPart("ship_lightgreen_left.png", {-5, 10}, 4, 6)->setAnchorPoint({0.9f, 0.9f});
    addPart("ship_lightgreen_right.png", {5, 10}, 4, 7)->setAnchorPoint({0.1f, 0.9f});
    animCounter = 0;
    fireCounter = 0;
    schedule(&ShuttleLightgreen::shuttleAnimation);
}

void ShuttleLightgreen::shuttleAnimation(float) {
    eng::Node* left = childByTag(6);
    eng::Node* right = childByTag(7);
    if (left && right) {
        // Fourteen steps of 3 open the left wing to 42 degrees and fifteen steps back leave it at
        // -3, so this reset stops an error building up.
        if (animCounter == 0) {
            left->setRotation(0);
            right->setRotation(0);
        } else {
            // Open on frames 1 to 14, close on frames 15 to 29.
            float turn = animCounter <= 14 ? 3.0f : -3.0f;
            left->setRotation(left->rotation() + turn);
            right->setRotation(right->rotation() - turn);
        }
    }
    runPlumeFan(fireCounter);
    animCounter = advance(animCounter, 29);
    fireCounter = advance(fireCounter, 49);
}
