#pragma once

#include <map>
#include <optional>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scene.h"

class BackIMGs;
class DBClass;
class ShuttleParent;

namespace desktop {

// One cell of movement: -1, 0 or 1 on each axis (x to the right, y up).
struct CellStep {
    int x = 0;
    int y = 0;
    bool operator==(const CellStep&) const = default;
};

// The step a swipe of `delta` design units asks for: its direction in eight sectors of 45
// degrees around the axes and diagonals. None when the swipe is shorter than `kMinSwipe`.
constexpr float kMinSwipe = 30;
std::optional<CellStep> cellStepForSwipe(eng::Vec2 delta);

// A debug view of the play field: the field of one round and play mode, with the shared
// background and the current ship's look at the shuttle's screen point. Every swipe (the
// desktop's keys arrive as swipes) moves the shuttle one cell in one of eight directions, the
// field and the background scrolling against it frame by frame at the ship's speed, and the end
// of each move creating, topping up and removing streets as in play. Nothing hits and nothing
// scores; the drill climbs but halts short of catching the shuttle. The back key quits.
class FieldPreview : public eng::Layer {
  public:
    static constexpr int kCell = 32;
    static constexpr float kShuttleScreenX = 240;
    static constexpr float kShuttleScreenY = 144;
    // The drill is held between these distances below the shuttle's cell: closer would catch
    // it, farther it would be out of sight.
    static constexpr int kDrillNearest = 108;
    static constexpr int kDrillFarthest = 600;

    // Sets the round up from its start record (a round never reached starts where the first
    // round does) and builds the field. `climbs` moves up that many cells on its own first.
    FieldPreview(int round, int mode, int climbs);
    // A scene holding a new preview.
    static eng::Ptr<eng::Scene> scene(int round, int mode, int climbs);

    void touchesBegan(const eng::TouchList& touches) override;
    void touchesMoved(const eng::TouchList& touches) override;
    void touchesEnded(const eng::TouchList& touches) override;
    void touchesCancelled(const eng::TouchList& touches) override;
    void keyBackClicked() override;

    // Starts a one-cell move, or keeps it as the next one while a move is under way (a later
    // request replaces a waiting one).
    void requestMove(CellStep step);
    bool moving() const { return current_.has_value(); }
    BackIMGs* field() const { return field_; }

  private:
    void setUpRound(int round, int mode);
    void judge(const eng::TouchList& touches);
    // Every frame: one step of the move under way, then the drill's hold.
    void advance(float dt);
    void scroll(eng::Vec2 delta);
    void finishMove();
    void holdDrill();
    void turnShuttle();
    void showStatus();

    DBClass* store_ = nullptr;
    BackIMGs* field_ = nullptr;         // child at z 0
    ShuttleParent* shuttle_ = nullptr;  // child at the shuttle's screen point
    eng::Label* status_ = nullptr;      // round, height and the kind of the shuttle's row
    std::map<int, eng::Vec2> touchStarts_;
    std::optional<CellStep> current_;
    std::optional<CellStep> next_;
    double progress_ = 0;  // distance covered in the current move
    int climbsLeft_ = 0;
    bool noMoreStreets_ = false;
    int round_ = 0;
    int mode_ = 0;
};

}  // namespace desktop
