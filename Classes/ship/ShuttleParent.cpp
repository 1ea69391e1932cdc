/*
 * Supplies the building blocks the ship looks share: parts are added as tagged children, and the
 * animation steps find them again by tag. The steps keep no counter of their own, so the caller
 * passes the frame and advances it. A tag with no child is skipped silently.
 */
#include "ship/ShuttleParent.h"

#include "engine/sprite.h"

eng::Node* ShuttleParent::addPart(const std::string& file, eng::Vec2 position, int z, int tag) {
    eng::Ptr<eng::Sprite> part = eng::Sprite::create(file);
    part->setPosition(position);
    addChild(part, z, tag);
    return part;
}

void ShuttleParent::setPartVisible(int tag, bool visible) {
    if (eng::Node* part = childByTag(tag)) part->setVisible(visible);
}

void ShuttleParent::addPlumeFan(const std::string& file) {
    for (int k = 1; k <= 5; ++k) {
        // Plume 1 stands at x = -10 turned by 10 degrees, plume 3 upright at 0, plume 5 at x = 10
        // turned by -10.
        eng::Node* plume = addPart(file, {-15.0f + 5 * k, -10}, 1, k);
        plume->setAnchorPoint({0.5f, 1.0f});
        plume->setRotation(15.0f - 5 * k);
    }
}

void ShuttleParent::runPlumeFan(int frame) {
    static constexpr int kPulseOrder[] = {1, 4, 2, 5, 3};
    // Frame 37 is step 7 of plume 5; a frame outside 0 to 49 would index past the table.
    pulsePlume(kPulseOrder[frame / 10], frame % 10, 0.4f);
}

// Growth adds to the current scale, so frame 0 must come first: 0.4 becomes 1.0 by frame 3.
void ShuttleParent::pulsePlume(int tag, int frame, float startScale) {
    eng::Node* plume = childByTag(tag);
    if (!plume) return;
    if (frame == 0)
        plume->setScale(startScale);
    else if (frame <= 3)
        plume->setScale(plume->scale() + 0.2f);
}

void ShuttleParent::runLampCycle(int frame) {
    switch (frame) {
        case 0:
            setPartVisible(6, true);
            // Puts out the last lamp of the cycle before; on the first run it is already hidden.
            setPartVisible(9, false);
            break;
        case 20:
            setPartVisible(6, false);
            setPartVisible(7, true);
            break;
        case 40:
            setPartVisible(7, false);
            setPartVisible(8, true);
            break;
        case 60:
            setPartVisible(8, false);
            setPartVisible(9, true);
            break;
        default:
            break;
    }
}
