#pragma once

#include <algorithm>
#include <vector>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "engine/geometry.h"
#include "field/StreetDescription.h"
#include "field/StreetParent.h"
#include "ship/Pod.h"

// A row cut into groups of five cells, endless sideways: groups are added ahead of the shuttle and
// dropped behind it as it moves left or right, a looping hum plays while the shuttle is within two
// rows, and the groups sleep while the row lies far below. The teleport and wander streets are
// such rows; they differ in what a group holds and how it is hit.
template <class Group>
class GroupedStreet : public StreetParent {
  public:
    static constexpr int kGroupCells = 5;
    static constexpr int kCell = Group::kCellWidth;
    static constexpr int kGroupWidth = kGroupCells * kCell;  // 160
    static constexpr double kHitMargin = 12;

    using StreetParent::createStreet;
    // After a shuttle move: adds a group on a side whose band edge is less than 350 from the
    // shuttle, drops the outermost group of a side when it lies more than 290 beyond.
    void checkObstacle() override {
        float px = store->getPodP().x;
        auto edge = [this](int index, int offset) {
            return static_cast<float>(originX + kGroupWidth * index + offset);
        };
        // Each step sees the indexes the steps before it left.
        if (px < edge(leftIndex, kAddLeft)) addGroup(--leftIndex);
        if (px > edge(rightIndex, kAddRight)) addGroup(++rightIndex);
        if (px > edge(leftIndex, kDropLeft)) dropGroup(leftIndex++);
        if (px < edge(rightIndex, kDropRight)) dropGroup(rightIndex--);
    }
    // Every 0.1 s: the hum while the shuttle is within two rows, and the groups' sleep while the
    // row lies far below the shuttle.
    void checkScreenOut(float) {
        float py = store->getPodP().y;
        float row = static_cast<float>(streetY);
        bool nearRow = row >= py - street::kSoundRows && row <= py + street::kSoundRows;
        if (!soundPlaying && nearRow) {
            soundPlaying = true;
            soundHandle = static_cast<int>(store->audio->playEffect(hum_, true));
        } else if (soundPlaying && !nearRow) {
            stopHum();
        }
        if (row < py - street::kIdleDepth) return;
        for (const auto& node : nodes) {
            if (!node->detached && row < py - street::kSleepDepth) {
                stopGroup(*node);
                removeChild(node.get(), true);
                node->detached = true;
            } else if (node->detached && row > py - street::kWakeDepth) {
                addChild(node.get());
                wakeGroup(*node);
                node->detached = false;
            }
        }
    }
    void startCheckScreenOut() {
        schedule(&GroupedStreet::checkScreenOut, street::kScreenOutInterval);
    }
    // The hum belongs to the check: it stops with it.
    void stopCheckScreenOut() override {
        unschedule(&GroupedStreet::checkScreenOut);
        if (soundPlaying) stopHum();
    }
    // The street's kind when the shuttle's inner 20 x 20 square touches a group's hazard, else 0.
    int checkBoom() override {
        eng::Rect shuttle = geometry->newMercyJudge(store->pod->getPodRect(), kHitMargin);
        for (const auto& node : nodes)
            if (shuttle.intersects(hitRect(*node))) return kind;
        return 0;
    }
    // The pause stops every group's cycle; the resume starts those of the groups awake.
    void pauseTimers() override {
        for (const auto& node : nodes) stopGroup(*node);
    }
    void resumeTimers() override {
        for (const auto& node : nodes)
            if (!node->detached) startGroup(*node);
    }
    // The band and each group, with what the group's own kind adds.
    void describe(StreetDescription& into) const override {
        StreetDescription::List groups;
        for (const auto& node : nodes) {
            StreetDescription group;
            group.keep("groupIndex", node->groupIndex);
            describeGroup(*node, group);
            group.keep("detached", node->detached).show("left", double(groupLeft(*node)));
            groups.push_back(std::move(group));
        }
        into.keep("originX", originX)
            .keep("leftIndex", leftIndex)
            .keep("rightIndex", rightIndex)
            .keep("soundPlaying", soundPlaying)
            .keep("groups", std::move(groups));
    }
    // A street leaving the scene (removed, or the field destroyed) stops its hum.
    void onExit() override {
        if (soundPlaying) stopHum();
        StreetParent::onExit();
    }

    std::vector<eng::Ptr<Group>> nodes;  // the groups that exist, in the order made
    DBClass* store = nullptr;
    TestProgramFunc* geometry = nullptr;
    int originX = 0;  // the shuttle's column when the row was made; group 0 starts there
    int leftIndex = 0;
    int rightIndex = 0;
    bool soundPlaying = false;  // the hum is playing
    int soundHandle = 0;

  protected:
    explicit GroupedStreet(const char* hum)
        : store(DBClass::sharedInstance()),
          geometry(TestProgramFunc::sharedInstance()),
          hum_(hum) {}

    // The five groups around the shuttle's column, and the hum and dormancy check.
    void createGroups(int newKind, int y, int points) {
        kind = newKind;
        streetY = y;
        pointValue = points;
        nodes.clear();
        originX = static_cast<int>(store->getPodP().x) / kCell * kCell;
        soundPlaying = false;
        for (int i = kFirstGroup; i <= kLastGroup; ++i) addGroup(i);
        leftIndex = kFirstGroup;
        rightIndex = kLastGroup;
        startCheckScreenOut();
    }
    // Adds the group `index`, set up by the street's own kind.
    void addGroup(int index) {
        auto node = eng::make<Group>();
        node->setAnchorPoint({0.5f, 0});
        node->setPosition(static_cast<float>(originX) + kHalfCell + float(kGroupWidth * index),
                          static_cast<float>(streetY - initialCreateHeight()));
        setUpGroup(*node, index);
        nodes.push_back(node);
        addChild(node.get());
    }
    // The left edge of group `node`'s first cell in field coordinates.
    float groupLeft(const Group& node) const {
        return static_cast<float>(originX + kGroupWidth * node.groupIndex);
    }

    virtual void setUpGroup(Group& node, int index) = 0;
    // A group's own cycle (a block's jumps, a stone's drift).
    virtual void stopGroup(Group& node) = 0;
    virtual void startGroup(Group& node) = 0;
    // A group back in the drawing tree after sleeping far below the shuttle.
    virtual void wakeGroup(Group& node) { startGroup(node); }
    // The group's hazard in field coordinates.
    virtual eng::Rect hitRect(const Group& node) const = 0;
    virtual void describeGroup(const Group& node, StreetDescription& into) const = 0;

    static constexpr float kHalfCell = 16;

  private:
    static constexpr int kFirstGroup = -2;
    static constexpr int kLastGroup = 2;
    // Band keeping, as offsets from the group index's left edge (originX + 160 i): a group is
    // added when the band's outer edge is less than 350 from the shuttle, the outermost group
    // dropped when its inner edge is more than 290 beyond it.
    static constexpr int kAddLeft = 286;     // band left edge (-64) + 350
    static constexpr int kAddRight = -254;   // band right edge (+96) - 350
    static constexpr int kDropLeft = 386;    // left group's right edge (+96) + 290
    static constexpr int kDropRight = -354;  // right group's left edge (-64) - 290

    // Drops the first group of index `index`, if there is one.
    void dropGroup(int index) {
        auto it = std::find_if(nodes.begin(), nodes.end(),
                               [index](const auto& node) { return node->groupIndex == index; });
        if (it == nodes.end()) return;
        removeChild(it->get(), true);
        nodes.erase(it);
    }
    void stopHum() {
        store->stopEffectWithHandle(soundHandle);
        soundPlaying = false;
    }

    const char* hum_;
};
