#pragma once

#include "ship/ShuttleParent.h"

// Ship 2: a body over a fan of five pulsing plumes, with two beating wings.
class ShuttleLightgreen : public ShuttleParent {
  public:
    void createShuttle() override;
    void shuttleAnimation(float dt) override;

  private:
    int animCounter = 0;  // wing beat, 0 to 29
    int fireCounter = 0;  // plume pulses, 0 to 49
};
