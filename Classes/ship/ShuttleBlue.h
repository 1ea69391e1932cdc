#pragma once

#include "ship/ShuttleParent.h"

// Ship 5: a body with four lamps lit in turn.
class ShuttleBlue : public ShuttleParent {
  public:
    void createShuttle() override;
    void shuttleAnimation(float dt) override;

  private:
    int animCounter = 0;  // lamp cycle, 0 to 79
};
