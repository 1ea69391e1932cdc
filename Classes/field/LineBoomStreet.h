#pragma once

#include "engine/sprite.h"
#include "field/StreetParent.h"

class DBClass;
class TestProgramFunc;

// The line-boom street (kind 4): the whole row explodes, in fire or electricity, every 300
// frames. 240 frames of warning (a beam across the row and two scanners closing in from the
// edges while fading) come before 60 frames of boom, during which a shuttle on the row is
// struck down. Each row starts at a random point of its cycle. Far below the shuttle the row
// drops its sprites and stops its cycle until the shuttle comes back near.
class LineBoomStreet : public StreetParent {
  public:
    static constexpr int kCycleFrames = 300;
    static constexpr int kBoomStart = 240;
    static constexpr int kFire = 0;
    static constexpr int kElectric = 1;

    LineBoomStreet();

    using StreetParent::createStreet;
    // Picks the phase and the variant, builds the sprites and starts the cycle.
    void createStreet(int kind, int y) override;
    // New beam, scanners and (hidden, animated) boom strip, added to the row.
    void createLineBoomSprite();
    void addObj();
    // One frame of the cycle.
    void myAnimation(float dt);
    // Starts the cycle; a dormant row keeps it stopped until it wakes.
    void startMyAnimation();
    void stopMyAnimation();
    void pauseTimers() override { stopMyAnimation(); }
    void resumeTimers() override {
        if (!dormant) startMyAnimation();
    }
    void describe(StreetDescription& into) const override;
    // The street's kind (4, fatal) while the boom is on and the shuttle is on the row, else 0.
    int checkBoom() override;
    // Goes dormant when the row is more than 300 below the shuttle, wakes within 200.
    void checkScreenOut(float dt);
    void startCheckScreenOut();
    void stopCheckScreenOut() override;

    bool dormant = false;  // sprites dropped and cycle stopped far below the shuttle
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    // The row's sprites; null while dormant.
    eng::Sprite* beamSprite = nullptr;
    eng::Sprite* scannerLeft = nullptr;
    eng::Sprite* scannerRight = nullptr;
    eng::Sprite* boomImage = nullptr;
    int phaseCounter = 0;  // frame of the cycle: below 240 warning, 240 to 299 boom
    int boomVariant = 0;   // kFire or kElectric

  private:
    float centreLine() const;
    void dropSprites();
};
