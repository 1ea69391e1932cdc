#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/BalanceValue.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "field/StreetParent.h"
#include "field/TimeLimit.h"

class DBClass;
class TestProgramFunc;

// The play field: a stack of one-cell streets. It creates streets ahead of the shuttle from the
// round's street mix and the rest rhythm, keeps them by their row, draws them in its layers,
// removes passed ones far below the shuttle, and forwards the play scene's per-move checks and
// hit tests to the streets. It also holds the drill and takes in the shared background.
class BackIMGs : public eng::Node {
  public:
    // Children of the field.
    static constexpr int kBackgroundZ = 1;
    static constexpr int kReverseLineLayerZ = 19;
    static constexpr int kStreetLayerZ = 20;
    static constexpr int kUpperLayerZ = 22;
    // Children of the upper layer.
    static constexpr int kMeteorLineLayerZ = 25;
    static constexpr int kDrillZ = 30;
    // Marks of a row in their layers.
    static constexpr int kMeteorLineZ = 95;
    static constexpr int kReverseLineZ = 1;

    static constexpr int kCell = 32;
    // The next street goes 384 above the create height; the station 544 above it.
    static constexpr int kStreetAhead = 384;
    static constexpr int kStationAhead = 544;
    // The round ends once the create height is this far above where it started.
    static constexpr int kRoundLength = 3000;

    // Builds the layers, the drill and the streets the start of the round needs, then starts the
    // drill. The shuttle's position must already be the round's start.
    BackIMGs();
    ~BackIMGs() override;

    // Creates the layers, takes in the shared background and adds the drill.
    void createBackground();
    // Fills the field upwards until it reaches 224 above the shuttle's cell, with the resting
    // streets of the rest rhythm, and ends it with the space-station street.
    void createStreets();
    // A new ordinary street for the next row, chosen from the street mix; not yet stored or drawn.
    eng::Ptr<StreetParent> createStreetForHeight();
    // Lets the streets of kinds 1, 2, 6 and 9 top up their hazards around the shuttle.
    void checkStreet();
    // The hit test of the street dy above the row of p; 0 when there is none.
    int checkBoomStreetType(eng::Vec2 p, int dy);
    // The first hit or item in the rows below, at and above the shuttle; 0 for none.
    int checkBoomStreet();
    // Mode 2 removes passed streets 320 or more below the shuttle, mode 1 those 160 or more
    // below; other modes do nothing.
    void removeStreet(int mode);

    // What the caller of finishMove wants besides the upkeep every move end gets.
    struct MoveEnd {
        bool createStreets = true;  // false once the round-end street exists
        // Marks the row just below the shuttle's new cell passed when it is worth something and
        // not yet passed; the play scene credits that row itself, which marks it.
        bool markRowBelowPassed = true;
    };
    // The end of a one-cell move: the street and upper layers and the shuttle's position on
    // whole units, the background's tiles recycled, passed streets far below removed, new
    // streets created above, hazards topped up, the direction flags cleared, and on a resting
    // row the passed streets 160 below removed too. Returns the street of the shuttle's new
    // row, null when there is none.
    StreetParent* finishMove(const MoveEnd& end);
    // The part of finishMove that a field without streets of its own (the tutorial) needs too:
    // layers and the shuttle on whole units, the background's tiles recycled.
    void settleMove();
    void soundPreload();
    void soundUnload();

    // The street of the row at field y, null when there is none.
    StreetParent* streetAtRow(float y) const;
    // Every street, lowest row first.
    std::vector<StreetParent*> streetsByRow() const;

    eng::Node* upperLayer = nullptr;                           // kinds 4, 5, 8, 99 and the drill
    std::map<std::string, eng::Ptr<eng::Sprite>> meteorLines;  // speed-street rows
    std::map<std::string, eng::Ptr<StreetParent>> streets;     // every street, by row key
    int restCountdown = 0;  // ordinary streets still to come before the next rest
    TimeLimit* timeLimit = nullptr;
    int createHeight = 0;              // the next street goes at createHeight + 384
    int initialCreateHeight = 0;       // the create height the round started with
    int restInterval = 0;              // ordinary streets between two rests; grows at every rest
    eng::Node* streetLayer = nullptr;  // kinds 1, 2, 6, 7, 9
    eng::Node* meteorLineLayer = nullptr;
    eng::Node* reverseLineLayer = nullptr;
    std::map<std::string, eng::Ptr<eng::Sprite>> reverseLines;
    bool doorAllowed = true;           // a door street may come next
    bool brickAllowed = true;          // a crash-brick street may come next
    BalanceValue::Column balanceList;  // the round's street percents, index 0 to 7
    // The move under way, set by the movement code: one flag, or a vertical and a horizontal one.
    bool moveUp = false;
    bool moveLeft = false;
    bool moveRight = false;
    bool moveDown = false;
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;

  private:
    std::string rowKey(float y) const;
    void createStationStreet();
    void createRestingStreet();
    void createOrdinaryStreet();
    eng::Sprite* addRowMark(const char* picture, eng::Node* layer, int z,
                            std::map<std::string, eng::Ptr<eng::Sprite>>& marks);
    eng::Ptr<StreetParent> createOriginalStreet(int y);
    void setReverseLine(StreetParent& street) const;
};
