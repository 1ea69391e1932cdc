#pragma once

#include "engine/node.h"
#include "engine/sprite.h"

// One planet or star of a background tile: a node with its picture as its only child.
class AsteroidNode : public eng::Node {
  public:
    static constexpr int kStar = 1;
    static constexpr int kPlanet = 2;

    static eng::Ptr<AsteroidNode> create() { return eng::make<AsteroidNode>(); }

    // Makes the picture of `kind`: a star of random opacity 100 to 255, or one of four planets.
    void createAsteroid(int kind);

    int kind = 0;
    eng::Sprite* sprite = nullptr;  // owned as a child
};
