#include "field/WanderStreet.h"

#include <algorithm>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"

namespace {

constexpr float kScreenOutInterval = 0.1f;
// A row is worth 3 round + 67 up to round 128, and 454 beyond.
constexpr int kLastScoredRound = 128;
constexpr int kRoundFactor = 3;
constexpr int kRoundPoints = 67;
constexpr int kTopPoints = 454;

constexpr int kFirstGroup = -2;
constexpr int kLastGroup = 2;
constexpr int kCell = WanderNode::kCellWidth;
constexpr float kHalfCell = 16;

// Band keeping, as offsets from the group index's left edge (originX + 160 i): a group is added
// when the band's outer edge is less than 350 from the shuttle, the outermost group dropped
// when its inner edge is more than 290 beyond it.
constexpr int kAddLeft = 286;     // band left edge (-64) + 350
constexpr int kAddRight = -254;   // band right edge (+96) - 350
constexpr int kDropLeft = 386;    // left group's right edge (+96) + 290
constexpr int kDropRight = -354;  // right group's left edge (-64) - 290

// The hum plays while the row is within two rows of the shuttle's.
constexpr float kHumRows = 65;
constexpr const char* kHum = "wanderMove.m4a";
// Rows more than 300 (and at most 350) below the shuttle put the groups to sleep; they wake once
// the row is less than 200 below.
constexpr float kSleepDepth = 300;
constexpr float kIgnoreDepth = 350;
constexpr float kWakeDepth = 200;

}  // namespace

WanderStreet::WanderStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void WanderStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    int round = store->getRound();
    pointValue = round <= kLastScoredRound ? kRoundFactor * round + kRoundPoints : kTopPoints;
    nodes.clear();
    originX = static_cast<int>(store->getPodP().x) / kCell * kCell;
    soundPlaying = false;
    for (int i = kFirstGroup; i <= kLastGroup; ++i) addWanderNode(i);
    leftIndex = kFirstGroup;
    rightIndex = kLastGroup;
    startCheckScreenOut();
}

void WanderStreet::addWanderNode(int index) {
    auto node = eng::make<WanderNode>();
    node->setAnchorPoint({0.5f, 0});
    node->setPosition(static_cast<float>(originX) + kHalfCell + float(kGroupWidth * index),
                      static_cast<float>(streetY - initialCreateHeight()));
    node->createWanderNode(kGroupCells, index);
    nodes.push_back(node);
    addChild(node.get());
}

void WanderStreet::dropWanderNode(int index) {
    auto it = std::find_if(nodes.begin(), nodes.end(),
                           [index](const auto& node) { return node->groupIndex == index; });
    if (it == nodes.end()) return;
    removeChild(it->get(), true);
    nodes.erase(it);
}

void WanderStreet::checkObstacle() {
    float px = store->getPodP().x;
    auto edge = [this](int index, int offset) {
        return static_cast<float>(originX + kGroupWidth * index + offset);
    };
    // Each step sees the indexes the steps before it left.
    if (px < edge(leftIndex, kAddLeft)) addWanderNode(--leftIndex);
    if (px > edge(rightIndex, kAddRight)) addWanderNode(++rightIndex);
    if (px > edge(leftIndex, kDropLeft)) dropWanderNode(leftIndex++);
    if (px < edge(rightIndex, kDropRight)) dropWanderNode(rightIndex--);
}

void WanderStreet::checkScreenOut(float) {
    float py = store->getPodP().y;
    float row = static_cast<float>(streetY);
    bool nearRow = row >= py - kHumRows && row <= py + kHumRows;
    if (!soundPlaying && nearRow) {
        soundPlaying = true;
        soundHandle = static_cast<int>(store->audio->playEffect(kHum, true));
    } else if (soundPlaying && !nearRow) {
        stopHum();
    }
    if (row < py - kIgnoreDepth) return;
    for (const auto& node : nodes) {
        if (!node->detached && row < py - kSleepDepth) {
            node->stopWandering();
            removeChild(node.get(), true);
            node->detached = true;
        } else if (node->detached && row > py - kWakeDepth) {
            addChild(node.get());
            // Leaving the tree with cleanup stopped the stone's animation.
            node->runStoneAnimation();
            node->startWandering();
            node->detached = false;
        }
    }
}

void WanderStreet::stopHum() {
    store->stopEffectWithHandle(soundHandle);
    soundPlaying = false;
}

void WanderStreet::startCheckScreenOut() {
    schedule(&WanderStreet::checkScreenOut, kScreenOutInterval);
}

void WanderStreet::stopCheckScreenOut() {
    unschedule(&WanderStreet::checkScreenOut);
}

eng::Rect WanderStreet::stoneRect(const WanderNode& node) const {
    float x = static_cast<float>(originX + kGroupWidth * node.groupIndex) + kHalfCell +
              node.stone->position().x - kHalfCell;
    eng::Rect box{x, static_cast<float>(streetY), float(kCell), float(kCell)};
    return geometry->mercyJudge(box, kHitMargin);
}

int WanderStreet::checkBoom() {
    eng::Rect shuttle = geometry->newMercyJudge(store->pod->getPodRect(), kHitMargin);
    for (const auto& node : nodes)
        if (shuttle.intersects(stoneRect(*node))) return kind;
    return 0;
}

void WanderStreet::onExit() {
    if (soundPlaying) stopHum();
    StreetParent::onExit();
}
