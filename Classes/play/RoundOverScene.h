#pragma once

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scene.h"

class DBClass;
class MyButton;

// Where a round, the title and the tutorial hand over until the lobby exists: it says whether the
// round was cleared or lost (or that a run is about to begin) and starts the next round on a tap.
// After a cleared round the next round follows; after a loss a stage round is tried again and an
// unlimited run starts over from round 1.
class RoundOverScene : public eng::Layer {
  public:
    static constexpr int kBackgroundZ = 0;
    static constexpr int kTextZ = 10;

    RoundOverScene();

    // A new scene holding a new round-over layer.
    static eng::Ptr<eng::Scene> roundOverScene();

    // A finished tap starts the next round.
    void touchesEnded(const eng::TouchList& touches) override;
    // The exit question, as on every screen.
    void keyBackClicked() override;
    void alertFunc(MyButton* sender);

    // Sets up the store for the round to play and replaces the scene with it.
    void startNextRound();
    // The round a tap starts.
    int nextRound() const;

    DBClass* store = nullptr;
    bool cleared = false;  // the last round was cleared, not lost
    bool leaving = false;  // the next round has been started
    bool backKeyArmed = true;
    eng::Label* resultLabel = nullptr;  // owned as a child
    eng::Label* hintLabel = nullptr;    // owned as a child
};
