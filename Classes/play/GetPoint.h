#pragma once

#include "engine/label.h"
#include "engine/node.h"

// Gained points floating down from the shuttle. The play scene moves it every frame
// (`MainGame::getPointControl`) and removes it when its life is over.
class GetPoint : public eng::Node {
  public:
    static constexpr int kLife = 40;  // frames
    static constexpr float kFontSize = 15;

    // Shows `value` near the shuttle, jittered by up to 2 units each way.
    void createGetPoint(int value);

    int life = 0;  // frames left
    eng::Label* text = nullptr;
};
