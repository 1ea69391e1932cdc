#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "play/ShuttleMove.h"

class BackIMGs;
class DBClass;
class GetCoin;
class GetPoint;
class MyButton;
class PlayUI;
class ShuttleParent;
class StreetParent;
struct NextRoundStart;
class TestProgramFunc;

// The layer of the play scene: one round of climbing. It builds the round (field, shuttle, HUD,
// lives, the round's end height) and runs it through its scheduled callbacks: the interrupt poll
// and the movement every frame, the collision and item check every 0.05 s, the drill check every
// 0.1 s. The round ends in the lobby, cleared at the space-station street or after a death.
//
// The members are defined in three files: MainGame.cpp (round flow, swipes and movement),
// MainGameCollision.cpp (collisions, items, row credit, pickups) and MainGameTimeOut.cpp (the
// drill check and the screen shake).
class MainGame : public eng::Layer {
  public:
    // Children of the layer.
    static constexpr int kFieldZ = 0;
    static constexpr int kHudZ = 200;
    static constexpr int kEffectZ = 150;
    static constexpr int kHitEffectTag = 200;
    static constexpr int kSuperEffectTag = 201;
    // Where the shuttle's look stays on the screen.
    static constexpr float kShuttleScreenX = 240;
    static constexpr float kShuttleScreenY = 144;
    static constexpr int kCell = 32;
    // The screen shakes one step every 0.07 s.
    static constexpr float kShakeInterval = 0.07f;
    // The round ends this far above its start create height (the first multiple of a cell whose
    // previous one reaches 3000).
    static constexpr int kRoundSpan = 3040;
    // A swipe needs this length, in design units.
    static constexpr double kSwipeMinLength = 30;
    // Direction bits of Pod::queuedMove.
    static constexpr int kQueuedUp = shuttle_move::kUp;
    static constexpr int kQueuedLeft = shuttle_move::kLeft;
    static constexpr int kQueuedRight = shuttle_move::kRight;
    static constexpr int kQueuedDown = shuttle_move::kDown;

    MainGame();
    ~MainGame() override;

    // A new scene holding a new play layer.
    static eng::Ptr<eng::Scene> mainGameScene();

    // --- round flow (MainGame.cpp)
    // A standard touch delegate at priority 0.
    void registerWithTouchDispatcher() override;
    // Opens the exit question once; the round keeps running under it.
    void keyBackClicked() override;
    // "ok" ends the application, "cancle" arms the back key again.
    void alertFunc(MyButton* sender);
    void soundPreload();
    void soundUnload();
    // startCreateHeight from the start record, and finalHeight from it.
    void roundFinalPositionCalc();
    // Every frame: carries out the requests the field and the HUD left in the store.
    void interuptProcess(float dt);
    // Pause and resume of everything that runs in the round.
    void pauseRound();
    void resumeRound();
    // Stops the callbacks of every street kind (pause and death).
    void stopStreetAnimations();
    // Restarts them, except for streets and nodes that went dormant far from the shuttle.
    void startStreetAnimations();
    // The move ended on the station street: persist the next round and hand over to the lobby.
    void roundCleared(StreetParent* station, NextRoundStart nextStart);
    // The start of a death, by hits or by the drill: touch, movement, the collision check and
    // the interrupt poll stop, and dieAfter runs.
    void startDeath();
    // Every 0.1 s after a death: stops the round, then hands over once the shake has passed.
    void dieAfter(float dt);
    void startMovingBackground();
    void stopMovingBackground();
    void startCheckBoom();
    void stopCheckBoom();
    void startTimeOut();
    void stopTimeOut();

    // --- swipes and movement (MainGame.cpp)
    void touchesBegan(const eng::TouchList& touches) override;
    void touchesMoved(const eng::TouchList& touches) override;
    void touchesEnded(const eng::TouchList& touches) override;
    // Turns touches that have travelled far enough into moves, or queues them during a move.
    void moveJudge(const eng::TouchList& touches);
    // The direction bits (kQueued...) of a swipe at `degrees` from straight up, clockwise.
    static int directionForAngle(double degrees);
    // Sets the field's direction flags from direction bits.
    void setDirectionFlags(int bits);
    void clearDirectionFlags();
    // Clears the direction flags that would take the shuttle into a shut door or trap.
    void checkMoveTargetP();
    // Turns the shuttle's look to the direction flags.
    void changeRotateShuttle();
    // Every frame while moving: one step of the one-cell move.
    void moveBackground(float dt);
    // On the second frame of a climb into a crash-brick row with bricks left: back into the
    // cell the move started from. True when it bounced.
    bool bounceOffCrashBrick();
    // Applies one frame's scroll to the layers, the background and the shuttle's position.
    void scrollField(eng::Vec2 delta);
    // The end of a one-cell move; false when it cleared the round.
    bool finishMove();

    // --- collisions, items and pickups (MainGameCollision.cpp)
    // Every 0.05 s: the hit or item the field reports, and the running effects.
    void checkBoom(float dt);
    // Slides the name of item `kind` across the screen.
    void viewItemType(int kind);
    void delViewItemLabel();
    void getCoinControl(float dt);
    void getPointControl(float dt);
    // Coins or points for the row just below the shuttle's new cell, once.
    void creditPassedStreet();

    // --- drill check and screen shake (MainGameTimeOut.cpp)
    // Every 0.1 s: warning, catch-up, HUD drill gauge, swallowed streets, the catch.
    void timeOut(float dt);
    // The drill's looping alarm ends with the round; the next scene picks the music.
    void stopWarningSound();
    // Every 0.07 s for 11 steps after a hit or the catch.
    void shakeScreen(float dt);

    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    PlayUI* hud = nullptr;                 // child at z 200
    BackIMGs* field = nullptr;             // child at z 0
    std::map<int, eng::Vec2> touchStarts;  // touch id -> where it began (design units)
    eng::Vec2 swipeStart;
    eng::Vec2 swipeCurrent;
    eng::Vec2 frameDelta;  // scroll of the field in the current frame
    int reverseFactor = 1;
    bool reverseRequested = false;
    bool unreverseRequested = false;
    int rowFactor = 1;
    bool itemLabelShown = false;
    bool noMoreStreets = false;
    std::vector<eng::Ptr<GetPoint>> pointEffects;
    std::vector<eng::Ptr<GetCoin>> coinEffects;
    int finalHeight = 0;
    int startCreateHeight = 0;
    ShuttleParent* shuttleSprite = nullptr;  // child at (240, 144)
    int shakeStep = 0;
    bool dying = false;
    eng::Sprite* hitEffect = nullptr;    // child, tag 200
    eng::Sprite* superEffect = nullptr;  // child, tag 201
    std::vector<std::string> shipKeys;   // by ship id
    bool warningOn = false;
    int warningSound = 0;
    bool backKeyArmed = true;
};
