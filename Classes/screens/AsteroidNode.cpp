/*
 * Gives a background node its random picture, where every kind other than kStar counts as a
 * planet.
 */
#include "screens/AsteroidNode.h"

#include <cstdlib>
#include <string>

void AsteroidNode::createAsteroid(int newKind) {
    kind = newKind;
    eng::Ptr<eng::Sprite> picture;
    if (kind == kStar) {
        picture = eng::Sprite::create("star.png");
        picture->setOpacity(static_cast<uint8_t>(lrand48() % 156 + 100));
    } else {
        picture = eng::Sprite::create("backplanet" + std::to_string(lrand48() % 4 + 1) + ".png");
    }
    // The raw pointer outlives this function because the node keeps the picture as a child.
    sprite = picture.get();
    addChild(sprite);
}
