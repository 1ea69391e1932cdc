#pragma once

#include "ship/ShuttleParent.h"

// Ship 1: a body with three lamps, one of which shows its off image, moving every 0.5 s.
class ShuttleYellow : public ShuttleParent {
  public:
    void createShuttle() override;
    void shuttleAnimation(float dt) override;

  private:
    int animCounter = 0;  // which lamp blinks, 0 to 2
};
