#pragma once

#include <optional>

#include "engine/geometry.h"
#include "engine/node.h"
#include "field/StreetKinds.h"

class StreetDescription;

// Where the next round starts, as the round-end street holds it.
struct NextRoundStart {
    int createHeight = 0;
    int restInterval = 0;
};

// One row of the play field. Every street kind derives from it; the field calls the kinds only
// through these virtual operations.
class StreetParent : public eng::Node {
  public:
    static constexpr int kZBase = 90;

    // Tops up the street's hazards around the shuttle after a completed move (kinds 1, 2, 6, 9).
    virtual void checkObstacle() {}
    // Stores the kind and the row; kinds build their content here.
    virtual void createStreet(int kind, int y);
    // For the space station; the others take createStreet(kind, y).
    virtual void createStreet(int kind, int y, int extra);
    // For the original street, which slides at `speed` from `x`; the others take
    // createStreet(kind, y).
    virtual void createStreet(int kind, int y, int x, double speed);
    // The hit test of the shuttle against this street: 0 nothing, otherwise the hit or item code.
    virtual int checkBoom() { return 0; }
    // Stops the 0.1 s check that puts the street's content to sleep far from the shuttle and
    // wakes it near; kinds without one do nothing.
    virtual void stopCheckScreenOut() {}

    // The play scene's hooks, so that it never needs to know a street's kind. Each does nothing
    // for the kinds it does not concern.
    //
    // The pause stops the row's timers and animations; the resume starts again those of what is
    // awake (what lies far below the shuttle stays asleep).
    virtual void pauseTimers() {}
    virtual void resumeTimers() {}
    // A cleared round stops what slides through the row (obstacles, the speed street's meteor).
    virtual void stopSliding() {}
    // The "Stop" item holds the sliding obstacles of the original streets, and lets them go.
    virtual void holdObstacles() {}
    virtual void releaseObstacles() {}
    // Whether a wall of the row stands in the cell whose corner is `layerCorner`: no move goes
    // into it.
    virtual bool wallsCell(eng::Vec2 /*layerCorner*/) const { return false; }
    // Whether the row takes no move into it at all (a shut trap).
    virtual bool closedToEntry() const { return false; }
    // The shuttle bumps the row's barrier from below with `power`; false when the row has no
    // barrier left to bump.
    virtual bool bumpBarrier(int /*power*/) { return false; }
    // The round-end street tells where the next round starts.
    virtual std::optional<NextRoundStart> nextRoundStart() const { return std::nullopt; }

    // What the row holds of its own kind, for the dump and the autopilot (the members below are
    // not repeated).
    virtual void describe(StreetDescription& /*into*/) const {}

    // Takes the create height of the round being built.
    StreetParent();

    // The create height the street's round started with: a point at field y is drawn at layer
    // y = field y - initialCreateHeight(). Kept from construction, so a store set up for the
    // next round meanwhile cannot shift a running field.
    int initialCreateHeight() const { return roundCreateHeight_; }

    int kind = 0;
    int streetY = 0;       // field y of the row
    int pointValue = 0;    // credited when the shuttle first climbs past the row
    bool unpassed = true;  // cleared once credited; only passed rows are removed
    bool reverseLine = false;

  private:
    int roundCreateHeight_ = 0;
};
