#include "field/TeleportStreet.h"

#include <algorithm>
#include <cstdlib>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"

namespace {

constexpr float kScreenOutInterval = 0.1f;
// A row is worth 2 (round + 29) up to round 128, and 316 beyond.
constexpr int kLastScoredRound = 128;
constexpr int kRoundPoints = 29;
constexpr int kTopPoints = 316;

constexpr int kFirstGroup = -2;
constexpr int kLastGroup = 2;
constexpr int kPhases = 8;  // groups start their cycles up to 7 frames apart
constexpr int kCell = TeleportNode::kCellWidth;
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
constexpr const char* kHum = "teleportMove.m4a";
// Rows more than 300 (and at most 350) below the shuttle put the groups to sleep; they wake once
// the row is less than 200 below.
constexpr float kSleepDepth = 300;
constexpr float kIgnoreDepth = 350;
constexpr float kWakeDepth = 200;

}  // namespace

TeleportStreet::TeleportStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void TeleportStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    int round = store->getRound();
    pointValue = round <= kLastScoredRound ? 2 * (round + kRoundPoints) : kTopPoints;
    nodes.clear();
    originX = static_cast<int>(store->getPodP().x) / kCell * kCell;
    soundPlaying = false;
    for (int i = kFirstGroup; i <= kLastGroup; ++i) addTeleportNode(i);
    leftIndex = kFirstGroup;
    rightIndex = kLastGroup;
    startCheckScreenOut();
}

void TeleportStreet::addTeleportNode(int index) {
    auto node = eng::make<TeleportNode>();
    node->setAnchorPoint({0.5f, 0});
    node->setPosition(static_cast<float>(originX) + kHalfCell + float(kGroupWidth * index),
                      static_cast<float>(streetY - initialCreateHeight()));
    node->createTeleportNode(kGroupCells, index, static_cast<int>(lrand48() % kPhases));
    nodes.push_back(node);
    addChild(node.get());
}

void TeleportStreet::dropTeleportNode(int index) {
    auto it = std::find_if(nodes.begin(), nodes.end(),
                           [index](const auto& node) { return node->groupIndex == index; });
    if (it == nodes.end()) return;
    removeChild(it->get(), true);
    nodes.erase(it);
}

void TeleportStreet::checkObstacle() {
    float px = store->getPodP().x;
    auto edge = [this](int index, int offset) {
        return static_cast<float>(originX + kGroupWidth * index + offset);
    };
    // Each step sees the indexes the steps before it left.
    if (px < edge(leftIndex, kAddLeft)) addTeleportNode(--leftIndex);
    if (px > edge(rightIndex, kAddRight)) addTeleportNode(++rightIndex);
    if (px > edge(leftIndex, kDropLeft)) dropTeleportNode(leftIndex++);
    if (px < edge(rightIndex, kDropRight)) dropTeleportNode(rightIndex--);
}

void TeleportStreet::checkScreenOut(float) {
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
            node->stopTelpo();
            removeChild(node.get(), true);
            node->detached = true;
        } else if (node->detached && row > py - kWakeDepth) {
            addChild(node.get());
            node->startTelpo();
            node->detached = false;
        }
    }
}

void TeleportStreet::stopHum() {
    store->stopEffectWithHandle(soundHandle);
    soundPlaying = false;
}

void TeleportStreet::startCheckScreenOut() {
    schedule(&TeleportStreet::checkScreenOut, kScreenOutInterval);
}

void TeleportStreet::stopCheckScreenOut() {
    unschedule(&TeleportStreet::checkScreenOut);
}

eng::Rect TeleportStreet::blockRect(const TeleportNode& node) const {
    // Groups are never scaled, so this is the block's grid cell whatever its drawn scale.
    float sx = node.scaleX(), sy = node.scaleY();
    float x = static_cast<float>(originX + kGroupWidth * node.groupIndex) + kHalfCell +
              node.block->position().x - kHalfCell * sx;
    float y = static_cast<float>(streetY) + kHalfCell - kHalfCell * sy;
    return {x, y, kCell * sx, kCell * sy};
}

int TeleportStreet::checkBoom() {
    eng::Rect shuttle = geometry->newMercyJudge(store->pod->getPodRect(), kHitMargin);
    for (const auto& node : nodes)
        if (shuttle.intersects(blockRect(*node))) return kind;
    return 0;
}

void TeleportStreet::onExit() {
    if (soundPlaying) stopHum();
    StreetParent::onExit();
}
