/*
 * Fills one background tile with a planet and then its stars, at random places. Stars are placed
 * one after another, and each new one is checked against those already in the shared list, so a
 * star must be added to that list before the next is tried. The planet is not in the list and does
 * not count as crowding.
 */
#include "screens/AsteroidParallaxNode.h"

#include <cstdlib>

namespace {

constexpr int kStarsPerTile = 6;
// A star is not put where more than this many stars already lie in its box.
constexpr int kMostStarsNearby = 2;
constexpr float kNearbyHalfWidth = 40;
constexpr float kNearbyHalfHeight = 25;

}  // namespace

void AsteroidParallaxNode::createAsteroid() {
    addPlanet();
    for (int i = 0; i < kStarsPerTile; ++i) addStar();
}

void AsteroidParallaxNode::addPlanet() {
    eng::Ptr<AsteroidNode> planet = AsteroidNode::create();
    planet->createAsteroid(AsteroidNode::kPlanet);
    float x = static_cast<float>(lrand48() % 401 + 40);
    float y = static_cast<float>(lrand48() % 241 + 40);
    planet->setPosition(x, y);
    // The scale runs from 0.70 to 1.30. At 0.70 the opacity below is 255 - 0.6 * 255 = 102, at
    // 1.30 it is the full 255.
    double scale = static_cast<double>(lrand48() % 61 + 70) / 100;
    planet->setScale(static_cast<float>(scale));
    // Small planets are fainter, so they look farther away.
    planet->sprite->setOpacity(static_cast<uint8_t>(255 - (1.3 - scale) * 255));
    addChild(planet.get());
}

void AsteroidParallaxNode::addStar() {
    float x = static_cast<float>(lrand48() % 401 + 40);
    float y = static_cast<float>(lrand48() % 271 + 25);
    // At most five stars are placed before this one, too few to crowd the whole area, so a free
    // spot remains to be drawn.
    while (starsNear(x, y) > kMostStarsNearby) {
        x = static_cast<float>(lrand48() % 401 + 40);
        y = static_cast<float>(lrand48() % 271 + 25);
    }
    eng::Ptr<AsteroidNode> star = AsteroidNode::create();
    star->createAsteroid(AsteroidNode::kStar);
    star->setPosition(x, y);
    stars.push_back(star);
    addChild(star.get());
}

int AsteroidParallaxNode::starsNear(float x, float y) const {
    int count = 0;
    for (const auto& star : stars) {
        eng::Vec2 p = star->position();
        if (x - kNearbyHalfWidth < p.x && p.x < x + kNearbyHalfWidth &&
            y - kNearbyHalfHeight < p.y && p.y < y + kNearbyHalfHeight)
            ++count;
    }
    return count;
}
