#pragma once

#include "ship/ShuttleParent.h"

// Ship 4: a body with a signal that turns blue, orange and yellow after a dark pause.
class ShuttleSeagreen : public ShuttleParent {
  public:
    void createShuttle() override;
    void shuttleAnimation(float dt) override;

  private:
    int animCounter = 0;  // signal cycle, 0 to 79
};
