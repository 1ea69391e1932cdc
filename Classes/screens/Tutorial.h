#pragma once

#include <map>

#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"

class BackIMGs;
class DBClass;
class MyButton;
class ShuttleParent;
class TestProgramFunc;

// The tutorial before the first play: the shuttle on the star background, a title, a mission
// text, an arrow by the shuttle and two hands that show the swipe. Six missions (right, left,
// up, down, up-right, up-left) of five moves each; after "Tutorial Clear" it is marked done and
// the lobby follows. Swipes move the shuttle as in play, but need 40 units; there are no
// streets, drill, items or HUD.
class Tutorial : public eng::Layer {
  public:
    static constexpr double kSwipeMinLength = 40;
    static constexpr int kMovesPerMission = 5;
    static constexpr float kFontSize = 35;
    static constexpr const char* kFont = "Helvetica";
    static constexpr eng::Vec2 kShuttleAt{240, 144};
    static constexpr eng::Vec2 kTitleFrom{240, 352};
    static constexpr eng::Vec2 kMissionFrom{240, -32};
    static constexpr float kTitleIn = 288;
    static constexpr eng::Vec2 kLeftHandFrom{0, 155};
    static constexpr eng::Vec2 kRightHandFrom{480, 155};
    static constexpr eng::Vec2 kLeftHandHome{120, 155};
    static constexpr eng::Vec2 kRightHandHome{360, 155};
    static constexpr int kDemoFrames = 120;
    // tutorialStep: 1 intro, 2 to 7 the missions, 10 the outro, 11 finished.
    static constexpr int kIntro = 1;
    static constexpr int kFirstMission = 2;
    static constexpr int kLastMission = 7;
    static constexpr int kOutro = 10;
    static constexpr int kFinished = 11;

    Tutorial();
    ~Tutorial() override;

    // A new scene holding a new tutorial layer.
    static eng::Ptr<eng::Scene> tutorialScene();

    void touchesBegan(const eng::TouchList& touches) override;
    void touchesMoved(const eng::TouchList& touches) override;
    void touchesEnded(const eng::TouchList& touches) override;
    // The play scene's swipe judge with a 40-unit swipe; nothing from the outro on.
    void moveJudge(const eng::TouchList& touches);
    void soundPreload();
    void soundUnload();
    void startMovingBackground();
    void stopMovingBackground();
    void changeRotateShuttle();
    // Every frame while a move runs: one step of the one-cell move.
    void moveBackground(float dt);
    // A move starts: counts it for the mission when its directions are the mission's.
    void missionCheck();
    void resetMission();
    // Every frame: the intro, the hands' demonstration, the outro.
    void myAnimation(float dt);
    void keyBackClicked() override;
    void alertFunc(MyButton* sender);

    // The visible arrow's name ("right", "left", "up", "down", "upRight", "upLeft"), or null.
    const char* visibleArrowName() const;

    std::map<int, eng::Vec2> touchStarts;  // touch id -> where it began (design units)
    eng::Vec2 swipeStart;
    eng::Vec2 swipeCurrent;
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    int reverseFactor = 1;
    bool reverseRequested = false;
    bool unreverseRequested = false;
    int rowFactor = 1;
    BackIMGs* field = nullptr;               // owned as a child
    ShuttleParent* shuttleSprite = nullptr;  // owned as a child
    eng::Label* tutorialTitle = nullptr;     // owned as a child
    eng::Label* missionLabel = nullptr;      // owned as a child
    eng::Sprite* leftHand = nullptr;         // owned as a child
    eng::Sprite* rightHand = nullptr;        // owned as a child
    int tutorialStep = kIntro;
    bool titleIn = false;
    bool handsIn = false;
    eng::Sprite* rightArrow = nullptr;  // the arrows are owned as children
    eng::Sprite* leftArrow = nullptr;
    eng::Sprite* upArrow = nullptr;
    eng::Sprite* downArrow = nullptr;
    eng::Sprite* upRightArrow = nullptr;
    eng::Sprite* upLeftArrow = nullptr;
    int animTicks = 0;
    int movesLeft = 0;
    bool backKeyArmed = true;

  private:
    void introStep();
    void demonstrationStep();
    void outroStep();
    // The arrow of a step, or null.
    eng::Sprite* arrowOfStep(int step) const;
};
