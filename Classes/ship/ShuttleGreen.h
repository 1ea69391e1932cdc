#pragma once

#include "ship/ShuttleParent.h"

// Ship 3: a front and a back body with three pulsing plumes between them.
class ShuttleGreen : public ShuttleParent {
  public:
    void createShuttle() override;
    void shuttleAnimation(float dt) override;

  private:
    int animCounter = 0;  // plume pulses, 0 to 29
};
