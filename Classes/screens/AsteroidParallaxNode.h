#pragma once

#include <vector>

#include "engine/layer.h"
#include "screens/AsteroidNode.h"

// One tile of the star plane, a screen in size: one planet and six stars at random places.
class AsteroidParallaxNode : public eng::Layer {
  public:
    static eng::Ptr<AsteroidParallaxNode> create() { return eng::make<AsteroidParallaxNode>(); }

    // Places the planet, then the six stars, none where three stars already crowd its box.
    void createAsteroid();

    std::vector<eng::Ptr<AsteroidNode>> stars;  // in the order they were placed; not the planet

  private:
    void addPlanet();
    void addStar();
    int starsNear(float x, float y) const;
};
