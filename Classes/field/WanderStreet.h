#pragma once

#include "field/GroupedStreet.h"
#include "field/WanderNode.h"

// A row of stones that drift back and forth (kind 9). Each group of five cells holds one stone
// sliding across it.
class WanderStreet : public GroupedStreet<WanderNode> {
  public:
    WanderStreet();

    using StreetParent::createStreet;
    void createStreet(int kind, int y) override;
    // Adds the group `index`.
    void addWanderNode(int index) { addGroup(index); }
    // The stone's hit box in field coordinates: the upper right 20 x 20 of its cell-sized box.
    eng::Rect stoneRect(const WanderNode& node) const;

  protected:
    void setUpGroup(WanderNode& node, int index) override {
        node.createWanderNode(kGroupCells, index);
    }
    void stopGroup(WanderNode& node) override { node.stopWandering(); }
    void startGroup(WanderNode& node) override { node.startWandering(); }
    void wakeGroup(WanderNode& node) override {
        // Leaving the tree with cleanup stopped the stone's animation.
        node.runStoneAnimation();
        node.startWandering();
    }
    eng::Rect hitRect(const WanderNode& node) const override { return stoneRect(node); }
    void describeGroup(const WanderNode& node, StreetDescription& into) const override;
};
