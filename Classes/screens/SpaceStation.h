#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/char_map_label.h"
#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "online/URLDelegator.h"

class DBClass;
class MyAlert;
class MyButton;
class TestLayerMaskDrag;
class TestProgramFunc;

// The lobby between rounds, docked in a space station. Robots drive in and grip the shuttle,
// the dropship halves close around it and a road rises under it; then the player starts the next
// round, chooses the round, opens the garage or leaves for the title, and the docking plays
// backwards. One per-frame callback, changeState, runs every animation by the numbered
// stationState (mirrored in the store's lobbyState, which the Java bridge reads to show the web
// view).
//
// In stage mode the lobby reports the round to the score server and shows the player's place
// among the arrivals; in unlimited mode it signs in before a round, shows the server's rank or
// start page in a web view, counts the round's score into the run total and awards medals after a
// game over. The shuttle is chosen and bought in a ship list: on the left dropship half in stage
// mode, in a sliding garage in unlimited mode.
//
// The members are defined in five files: SpaceStation.cpp (construction, arrival, the state
// machine, the buttons), SpaceStationLeave.cpp (the leave to the title), SpaceStationPanels.cpp
// (the components and the web page), SpaceStationGarage.cpp (the ship list, the garage cards and
// the purchases) and SpaceStationServer.cpp (the round report, the sign-in and the web-view
// answers).
class SpaceStation : public eng::Layer {
  public:
    // What the lobby is entered after (the store's lastRoundResult), and the kind of its
    // components.
    static constexpr int kNewRun = 0;
    static constexpr int kCleared = 1;
    static constexpr int kDied = 2;

    // stationState values.
    enum State {
        kRobotsIn = 2,
        kFingersClose = 3,
        kArmsIn = 4,
        kFingersGrip = 5,
        kDocking = 6,
        kStartRises = 8,
        kChoosing = 9,
        kUndocking = 10,
        kCounting = 11,
        kLeaveFingersClose = 13,
        kArmsOut = 14,
        kLeaveFingersOpen = 15,
        kRobotsOut = 16,
        kReplaced = 17,
        kShuttleUp = 18,
        kTitleIn = 19,
        kGarageIn = 20,
        kGarageOpen = 21,
        kGarageOut = 22,
        kShadeIn = 23,
        kShadeOut = 24,
        kStartSinks = 25,
        kStartReturns = 26,
    };

    // Button tags (doAction and doAction2).
    static constexpr int kStartTag = 1;
    static constexpr int kGarageTag = 2;
    static constexpr int kExitTag = 3;
    static constexpr int kNextRoundTag = 4;
    static constexpr int kPrevRoundTag = 6;
    static constexpr int kListLeftTag = 7;
    static constexpr int kListRightTag = 8;
    static constexpr int kOwnedCardTag = 10;   // + ship id
    static constexpr int kPricedCardTag = 20;  // + ship id
    static constexpr int kGarageCloseTag = 99;

    // Alert tags.
    static constexpr int kAlertZ = 9999;
    static constexpr int kNicknameAlertTag = 3;
    static constexpr int kPlainAlertTag = 10;
    static constexpr int kNoCoinAlertTag = 30;
    static constexpr int kBuyAlertTag = 20;  // + ship id, ships 1 to 4
    static constexpr int kBuyShip5AlertTag = 50;
    static constexpr int kBuyShip6AlertTag = 51;
    static constexpr int kNoCoinShip5AlertTag = 52;
    static constexpr int kNoCoinShip6AlertTag = 53;
    static constexpr int kConfirmButtonTag = 1;

    // Children of the lobby.
    static constexpr int kShuttleZ = 100;
    static constexpr int kShuttleTag = 99;
    static constexpr int kTitleTag = 100;  // the title picture of the leave to the title
    static constexpr int kTitleZ = 40;
    static constexpr int kCoinCountTag = 40;  // the stage coin count in dropshipLeft
    static constexpr int kExitMenuTag = 10;

    static constexpr int kShipCount = 7;
    // The rank marker stands this far into the rank frame plus the player's share of this span.
    static constexpr float kRankStart = 15;
    static constexpr float kRankSpan = 163;
    static constexpr const char* kClickSound = "buttonClick_Low.m4a";
    static constexpr float kCardWidth = 130;
    static constexpr float kCardHeight = 184;

    SpaceStation();
    ~SpaceStation() override;

    // A new scene holding a new lobby layer.
    static eng::Ptr<eng::Scene> spaceStationScene();

    // --- arrival, state machine and buttons (SpaceStation.cpp)
    // The arrival by the store's lastRoundResult.
    void setSpaceStation();
    // Every frame: one step of the animation of stationState.
    void changeState(float dt);
    void startChangeState();
    void stopChangeState();
    // Every 0.5 s after a death: the lobby shows itself bit by bit, then docks.
    void sceneTransitionDelay(float dt);
    // Every frame while the landing zone turns.
    void bluezoneSpin(float dt);
    // The lobby's buttons (start, garage, exit, the round selector, the stage list's arrows).
    void doAction(eng::MenuItem* button);
    // Leaves for play once an unlimited sign-in succeeded.
    void gameStart();
    void keyBackClicked() override;
    // The Exit question, the nickname alerts and the purchase questions.
    void alertFunc(MyButton* button);
    void soundPreload();
    void soundUnload();
    // Sets stationState and the store's mirror of it.
    void setState(int state);
    // The player's shuttle look, made anew, at the centre.
    void addShuttle();

    // --- leaving for the title or the options (SpaceStationLeave.cpp)
    // State 18: the shuttle flies up and out; then the title and its buttons come in.
    void shuttleUpStep();
    // State 19: the title slides down and its buttons up, then the title scene replaces the
    // lobby.
    void titleInStep();
    void leaveForOptions();

    // --- components (SpaceStationPanels.cpp)
    // Builds the sprites, menus and labels for the play mode and `kind`; in unlimited mode also
    // opens the server's page in the web view.
    void createComponent(int kind);
    // The round selector's arrows: yellow where the round can change without wrapping, grey
    // where it wraps.
    void roundChangeButtonVisible();

    // --- ship list and garage (SpaceStationGarage.cpp)
    // Rebuilds the ship list (after a purchase) and refreshes the coin count.
    void reCreateScrollView();
    // Taps on ship cards and on the garage's close button.
    void doAction2(eng::MenuItem* button);
    // The stage list's arrows, wrapping at both ends.
    void turnShipList(int tag);
    // Buys the ship that the purchase question `alertTag` offers.
    void buyShip(int alertTag);
    // Whether ship `id` may be flown.
    bool ownsShip(int id) const;
    static int shipPrice(int id);

    // --- score server (SpaceStationServer.cpp)
    void sendRoundReport();
    void receiveCommunication(std::string answer);
    void BVScoreFinishLoadCommunication(float dt);
    void getOnlineID(std::string answer);
    void receiveStartWebView(std::string answer);
    void BVScoreFinishLoadScoreView(float dt);
    // An alert of message size 200 x 100 answering to alertFunc, with the buttons' captions and
    // tags in order, added at kAlertZ.
    MyAlert* openAlert(const std::string& title, const std::string& message, int alertTag,
                       std::initializer_list<std::pair<std::string, int>> buttons);
    void showNetworkAlert();

    // `format` (one of the game's own texts) written with `value`.
    template <class T>
    static std::string formatted(const char* format, T value) {
        char text[256];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }

    // Whether the leaving sequence runs, in which the buttons no longer react.
    bool isLeaving() const;

    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    int selectedRound = 1;
    int stationState = 0;
    eng::Vec2 centre;

    // Components (SpaceStationPanels.cpp). Every node is owned by its parent in the scene graph.
    eng::Sprite* bluezone1 = nullptr;
    eng::Sprite* bluezone2 = nullptr;
    eng::Sprite* road = nullptr;
    eng::Sprite* marker = nullptr;
    eng::Sprite* robot1Body = nullptr;
    eng::Sprite* robot1Arm = nullptr;
    eng::Sprite* robot1Finger = nullptr;
    eng::Sprite* robot1Finger2 = nullptr;
    eng::Sprite* robot2Body = nullptr;
    eng::Sprite* robot2Arm = nullptr;
    eng::Sprite* robot2Finger = nullptr;
    eng::Sprite* robot2Finger2 = nullptr;
    eng::Sprite* dropshipLeft = nullptr;
    eng::Sprite* dropshipRight = nullptr;
    eng::Label* roundText = nullptr;  // the round on the right dropship half
    eng::Menu* exitMenu = nullptr;
    eng::Menu* startMenu = nullptr;
    eng::Node* roundSelector = nullptr;
    eng::Label* roundLabel = nullptr;
    eng::Menu* listLeftButton = nullptr;  // stage mode: the ship list's arrows
    eng::Menu* listRightButton = nullptr;
    eng::CharMapLabel* coinCount = nullptr;  // stage mode
    TestLayerMaskDrag* shipScroller = nullptr;
    eng::Label* welcomeLabel = nullptr;
    eng::Label* goalLabel = nullptr;
    eng::Label* readyLabel = nullptr;
    eng::Sprite* rankBar = nullptr;
    eng::Label* allUserLabel = nullptr;
    eng::Sprite* rankMarker = nullptr;
    eng::Label* rankPercentLabel = nullptr;
    eng::Menu* nextRoundButton = nullptr;
    eng::Menu* nextRoundButtonOff = nullptr;
    eng::Menu* prevRoundButton = nullptr;
    eng::Menu* prevRoundButtonOff = nullptr;
    std::vector<eng::Label*> medalLabels;  // unlimited mode, kind 0
    eng::Label* roundScoreLabel = nullptr;
    eng::Label* totalScoreLabel = nullptr;
    eng::Label* highScoreLabel = nullptr;
    eng::Sprite* garageShade = nullptr;
    eng::Sprite* garagePanel = nullptr;
    eng::Label* coinLabel = nullptr;  // unlimited mode, in the garage
    eng::Sprite* planet = nullptr;    // the game-over rank's planet

    int delayTicks = 0;
    double roundScoreLeft = 0;
    double roundScoreStart = 0;
    double runTotal = 0;
    std::vector<std::string> shipNames;
    bool liftDone = false;
    bool doorsDone = false;
    bool lowerDone = false;
    bool openDone = false;
    int leaveAction = 0;  // 1 into play, 0 up to the title
    eng::Node* shuttle = nullptr;
    int scoreSoundHandle = 0;
    std::string webAnswer;
    bool backKeyArmed = true;
    bool webViewOpened = false;  // the server's page was opened, and goes with the lobby

  private:
    // The steps of the state machine that take more than a line.
    void dockStep();
    void undockStep();
    void countStep(float dt);
    // Moves the start button (and the round selector with it) by dy while `more` holds.
    bool slideStart(float dy, bool more);
    // The fingers turn by `step` (robot 1's first finger), the others mirror it.
    void turnFingers(float step);
    // The background layer joins the lobby; after a round its back picture is centred first.
    void adoptBackground(bool centreBackPicture);
    void leaveDocking(int action);
    void callJava(const char* method);
    bool unlimited() const;

    // Pending answers are withdrawn when the lobby goes, so none reaches it afterwards.
    AnswerGuard answerGuard{this};
};
