#pragma once

#include <map>
#include <string>

#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "online/URLDelegator.h"
#include "screens/StartMenuButton.h"

class DBClass;
class MyButton;

// The title: the title picture over a carousel of four buttons (stage, unlimited, more apps,
// options). Swipes in the carousel's band, or taps on a side or back button, turn it; a tap on
// the front button acts. Both play modes need a nickname and a country first, and stage play
// registers the player with the score server once. Play starts with a departure animation (the
// title flies up, the buttons sink, the shuttle rises) and leads to the tutorial the first time,
// later to the lobby.
class StartMenu : public eng::Layer {
  public:
    static constexpr int kBackgroundZ = 1;
    static constexpr int kTitleZ = 40;
    static constexpr int kTitleTag = 10;
    static constexpr int kShuttleZ = 2;
    static constexpr int kShuttleTag = 20;
    static constexpr eng::Vec2 kTitleAt{240, 220};
    // The band in which horizontal swipes turn the carousel, and the length they need.
    static constexpr float kBandLow = 10;
    static constexpr float kBandHigh = 160;
    static constexpr float kSwipeLength = 50;
    // Frames of one spin: 2 degrees a frame.
    static constexpr int kQuarterTurn = 45;
    static constexpr int kHalfTurn = 90;
    static constexpr int kSpinDegrees = 2;
    // transitionState.
    static constexpr int kTitleLeaving = 1;
    static constexpr int kShuttleRising = 2;
    static constexpr int kIdle = 3;
    // The departure: the title rises to kTitleOut by 5 a frame while the buttons sink as much,
    // then the shuttle rises from kShuttleFrom to kShuttleTo by 2 a frame.
    static constexpr float kTitleOut = 540;
    static constexpr float kTitleStep = 5;
    static constexpr eng::Vec2 kShuttleFrom{240, -16};
    static constexpr float kShuttleTo = 144;
    static constexpr float kShuttleStep = 2;
    // Tags of the network alert and of its button.
    static constexpr int kNetworkAlertTag = 10;
    static constexpr int kNetworkOkTag = 0;

    StartMenu();
    ~StartMenu() override;

    // A new scene holding a new title layer.
    static eng::Ptr<eng::Scene> startScene();

    void touchesBegan(const eng::TouchList& touches) override;
    void touchesMoved(const eng::TouchList& touches) override;
    void touchesEnded(const eng::TouchList& touches) override;
    // Swipes (on moves and ends) and taps (on ends) of the carousel.
    void moveJudge(const eng::TouchList& touches, bool moved);
    void keyBackClicked() override;

    // One step of a spin, every frame: 2 degrees to the right (clockwise on screen from the
    // front) or to the left.
    void rightSpin(float dt);
    void leftSpin(float dt);
    // The departure animation, every frame.
    void sceneTrans(float dt);
    // The answer of the registration ("1": already a member; empty: the request failed; else
    // the new member number); starts the stage departure in every case.
    void singleStart(std::string answer);
    // 1 stage, 2 unlimited: on to the tutorial or the lobby; 3 the store page of more apps;
    // 4 the options.
    void myAction(int type);
    void alertFunc(MyButton* button);

    // The button of a type (1 to 4).
    StartMenuButton* buttonOfType(int type) const;

    DBClass* store = nullptr;
    std::map<std::string, eng::Vec2> touchStarts;  // touch id as "%d" -> where it began
    eng::Vec2 touchStart;
    eng::Vec2 touchNow;
    std::map<std::string, eng::Ptr<StartMenuButton>> buttonsByName;
    int spinCount = 0;
    int spinSteps = 0;
    bool spinning = false;
    int frontType = 1;
    int transitionState = kIdle;
    int pendingAction = 0;
    eng::Node* shuttleSprite = nullptr;  // owned as a child once the shuttle rises
    bool backKeyArmed = true;
    bool joinAsked = false;  // the registration was asked of the score client
    // The registration may still be on its way when the title goes; its answer then finds no
    // entry.
    AnswerGuard answerGuard{this};

  private:
    // Starts a quarter or half turn to the right or left; `frontShift` moves frontType.
    void startSpin(bool right, int steps, int frontShift);
    void spinStep(int degrees);
    // A tap on the carousel: the first button hit, front, right, left, back.
    void tap();
    // Stage or unlimited at the front was tapped.
    void startPlay(int type);
    void startDeparture(int action);
    void showNicknameAlert();
    bool hasIdentity() const;
};
