#pragma once

#include <vector>

#include "engine/node.h"
#include "field/VerticalNode.h"

class DBClass;

// The drill that rises from below the shuttle: fifteen jiggling bits over a drill case, climbing
// 2 units every 0.05 s while started. Lives in the field's upper layer; only its y changes.
class TimeLimit : public eng::Node {
  public:
    static constexpr int kBits = 15;
    static constexpr int kClimbStep = 2;
    static constexpr float kClimbInterval = 0.05f;

    // Puts the drill line 360 below the shuttle and the node at layer (0, -250).
    TimeLimit();

    // Adds the fifteen bits and the drill case.
    void createTimeLimit();
    // One climbing step of the drill and its line.
    void upperTimeLimit(float dt);
    void startUpper();
    void stopUpper();

    std::vector<eng::Ptr<VerticalNode>> drillBits;
    int drillLine = 0;  // field y of the drill for the play scene's checks
    DBClass* store = nullptr;
};
