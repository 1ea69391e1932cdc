#pragma once

#include "field/GroupedStreet.h"
#include "field/TeleportNode.h"

// A row of blocks that jump from cell to cell (kind 6). Each group of five cells holds one block
// and the beacon it jumps to next.
class TeleportStreet : public GroupedStreet<TeleportNode> {
  public:
    TeleportStreet();

    using StreetParent::createStreet;
    void createStreet(int kind, int y) override;
    // Adds the group `index`, with a random start in its jump cycle.
    void addTeleportNode(int index) { addGroup(index); }
    // The cell of a group's block in field coordinates.
    eng::Rect blockRect(const TeleportNode& node) const;

  protected:
    void setUpGroup(TeleportNode& node, int index) override;
    void stopGroup(TeleportNode& node) override { node.stopTelpo(); }
    void startGroup(TeleportNode& node) override { node.startTelpo(); }
    eng::Rect hitRect(const TeleportNode& node) const override { return blockRect(node); }
    void describeGroup(const TeleportNode& node, StreetDescription& into) const override;
};
