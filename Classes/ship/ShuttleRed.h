#pragma once

#include "ship/ShuttleParent.h"

// Ship 0: a body over a fan of five pulsing plumes, with four lamps lit in turn.
class ShuttleRed : public ShuttleParent {
  public:
    void createShuttle() override;
    void shuttleAnimation(float dt) override;

  private:
    int animCounter = 0;  // lamp cycle, 0 to 79
    int fireCounter = 0;  // plume pulses, 0 to 49
};
