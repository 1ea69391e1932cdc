#pragma once

#include "ship/ShuttleParent.h"

// Ship 6: a body with a spinning effect on top.
class ShuttlePurple : public ShuttleParent {
  public:
    void createShuttle() override;
    void shuttleAnimation(float dt) override;
};
