#pragma once

#include "engine/node.h"
#include "engine/sprite.h"

// A spinning coin that jumps up from the shuttle and falls back when a coin is gained. The play
// scene moves it every frame (`MainGame::getCoinControl`) and removes it when its life is over.
class GetCoin : public eng::Node {
  public:
    static constexpr int kLife = 40;              // frames
    static constexpr float kRiseSpeed = 2.0f;     // units per frame at the start
    static constexpr float kRiseSlowdown = 0.1f;  // taken off the rise speed every frame

    // Plays the coin sound, builds the spinning coin and places itself above the shuttle.
    void createGetCoin();

    int life = 0;         // frames left
    float riseSpeed = 0;  // units per frame; turns negative as the coin falls back
    eng::Sprite* coin = nullptr;
};
