#pragma once

#include "engine/node.h"

// Where a round begins.
class StartPointData : public eng::Node {
  public:
    // Field height of the shuttle's first cell.
    int startHeight = 0;
    // Street-generation height at the start of the round.
    int createHeight = 0;
    // Streets before the round's first resting street.
    int restInterval = 0;
};
