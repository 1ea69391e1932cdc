/*
 * Slides a row of randomly filled slots past the shuttle by moving the whole street node, so an
 * obstacle's local position, and the map key made from it, stay fixed. The span is described by
 * baseX, its trailing edge, and slotCount, which counts empty slots too; the next upstream slot
 * follows from both, so they have to change together. moveObstacle and checkObstacle lengthen the
 * span, checkScreenOut detaches far obstacles and trims the trailing end, and checkBoom looks
 * slots up by key. The map owns the obstacles, whether or not they are attached.
 */
#include "field/OriginalStreet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "field/StreetDescription.h"
#include "ship/Pod.h"

namespace {

// Span reach around the shuttle: far side of the sliding direction and near side.
constexpr double kReachRight = 800;
constexpr double kReachLeft = 480;

// Item kind of a draw j = lrand48() % 50; `rest` for 21 to 49.
int itemForDraw(int j, int rest) {
    // Of the 50 draws, 0 to 20 name an item, so `rest` comes out 29 times in 50, or 58 percent.
    if (j <= 1) return 101;   // Super
    if (j <= 4) return 102;   // Drill Down
    if (j <= 7) return 103;   // Small
    if (j == 8) return 104;   // Reverse
    if (j <= 10) return 105;  // Blind
    if (j <= 12) return 106;  // Slow
    if (j == 13) return 107;  // Drill Reset
    if (j <= 15) return 108;  // Stop
    if (j <= 17) return 109;  // Life +1
    if (j <= 20) return 110;  // Coin +1
    return rest;
}

}  // namespace

OriginalStreet::OriginalStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

int OriginalStreet::densityTierForRound(int round) {
    if (round <= 12) return 0;
    if (round <= 24) return 2;
    if (round <= 36) return 4;
    if (round <= 48) return 6;
    if (round <= 60) return 8;
    if (round <= 90) return 10;
    // Between the 10 of rounds 61 to 90 and the 12 beyond the last stage row: 21 percent of
    // the slots are filled, so the row stays easy to cross.
    if (round <= 128) return 11;
    return 12;
}

void OriginalStreet::createStreet(int newKind, int y, int x, double speed) {
    kind = newKind;
    streetY = y;
    obstacles.clear();
    baseX = x;
    obstacleSpeed = speed;
    slotCount = 0;
    moveAccum = 0;
    int round = store->getRound();
    pointValue = street::rowPoints(kStreetOriginal, round);
    // Relief from retries lowers the tier but not below 0, which still fills 10 percent of the
    // slots.
    densityTier = std::max(densityTierForRound(round) - store->retryRelief, 0);
    // Needs baseX, obstacleSpeed, slotCount and densityTier already set, since addObstacle reads
    // them all. The 26 slots cover 832 units from x towards the upstream side.
    for (int i = 0; i < kInitialSlots; ++i) addObstacle(true);
    startMovingObstacle();
    startCheckScreenOut();
}

float OriginalStreet::rowY() const {
    return static_cast<float>(streetY - initialCreateHeight());
}

void OriginalStreet::addObstacle(bool upstream) {
    int slotX = 0;
    if (upstream) {
        // The first free slot past the upstream end. With baseX 0 and 26 slots, a row sliding left
        // gets its next slot at 832.
        slotX = obstacleSpeed < 0 ? baseX + kSlotWidth * slotCount : baseX - kSlotWidth * slotCount;
    } else {
        // The trailing edge steps outward before the slot is laid. Together with the increment of
        // slotCount this leaves the upstream end in place: baseX -32 with 27 slots still gives
        // 832.
        baseX += obstacleSpeed < 0 ? -kSlotWidth : kSlotWidth;
        slotX = baseX;
    }
    int roll = static_cast<int>(lrand48() % 100);
    // Rolls run from 0 to 99, so tier 0 accepts 0 to 9, which is 10 percent, and tier 12 accepts 0
    // to 21, which is 22 percent.
    if (roll <= densityTier + 9) placeObstacle(slotX);
    slotCount += 1;
}

void OriginalStreet::placeObstacle(int slotX) {
    // The row's kind, 1, doubles as the obstacle type of a stone. One obstacle in ten becomes a
    // box instead.
    int type = kind;
    if (lrand48() % 10 == 0)
        type = itemForDraw(static_cast<int>(lrand48() % 50), NormalCarNode::kMysteryBox);
    auto obstacle = eng::make<NormalCarNode>();
    obstacle->createObstacle(type);
    eng::Vec2 cell(static_cast<float>(slotX), rowY());
    obstacle->setPosition(cell + eng::Vec2(16, 16));
    // The key comes from the slot's corner, not from the node's position 16 further in; every
    // lookup has to start from the corner as well.
    obstacles[geometry->cellKeyFromPoint(cell)] = obstacle;
    addChild(obstacle.get());
    obstacle->startRotateStone();
}

void OriginalStreet::moveObstacle(float) {
    moveAccum += std::fabs(obstacleSpeed);
    setPosition(position().x + static_cast<float>(obstacleSpeed), position().y);
    if (moveAccum >= kSlotWidth) {
        addObstacle(true);
        // Subtracting instead of zeroing keeps the remainder, so slots stay 32 apart at any
        // fraction. At speed 1.5 the sum is 33 after 22 frames and 1 is carried over.
        moveAccum -= kSlotWidth;
    }
}

void OriginalStreet::startMovingObstacle() {
    schedule(&OriginalStreet::moveObstacle);
}

void OriginalStreet::stopMovingObstacle() {
    unschedule(&OriginalStreet::moveObstacle);
}

// Both loops compare absolute distances, so they count on each end of the span lying on its own
// side of the shuttle. With the shuttle at 240 and the free upstream slot of a left-sliding row at
// 1000, slots are laid at 1000 and 1032; 1064 is 824 away and ends the loop.
void OriginalStreet::checkObstacle() {
    double px = store->getPodP().x;
    double streetX = position().x;
    bool slidesLeft = obstacleSpeed < 0;
    // Upstream is to the right of a row sliding left, to the left of one sliding right.
    double direction = slidesLeft ? 1 : -1;
    double upstreamReach = slidesLeft ? kReachRight : kReachLeft;
    double trailingReach = slidesLeft ? kReachLeft : kReachRight;
    while (std::fabs(streetX + baseX + direction * kSlotWidth * slotCount - px) < upstreamReach)
        addObstacle(true);
    while (std::fabs(streetX + baseX - px) < trailingReach) addObstacle(false);
}

void OriginalStreet::checkScreenOut(float) {
    eng::Vec2 p = store->getPodP();
    float rowBelow = static_cast<float>(streetY);
    for (auto& [key, obstacle] : obstacles) {
        float ox = obstacle->position().x + position().x;
        if (!obstacle->detached) {
            if (ox < p.x - street::kSleepReach || ox > p.x + street::kSleepReach ||
                rowBelow < p.y - street::kSleepDepth) {
                // Only drawing and spinning end here. The node stays in the map, so boomber still
                // finds it and its position remains valid for the wake test.
                obstacle->stopRotateStone();
                removeChild(obstacle.get(), true);
                obstacle->detached = true;
            }
        } else if (ox > p.x - street::kWakeReach && ox < p.x + street::kWakeReach &&
                   rowBelow > p.y - street::kWakeDepth) {
            addChild(obstacle.get());
            obstacle->startRotateStone();
            // Item and mystery boxes need their frame animation started again after being
            // attached; stones have none.
            if (obstacle->obstacleType > 100) obstacle->runAnimation();
            obstacle->detached = false;
        }
    }
    // Kept out of the loop above because it erases from the map being iterated.
    dropTrailingSlots(p.x);
}

void OriginalStreet::dropTrailingSlots(float px) {
    const bool slidesLeft = obstacleSpeed < 0;
    const int inward = slidesLeft ? kSlotWidth : -kSlotWidth;
    const double reach = slidesLeft ? kReachLeft : kReachRight;
    auto beyond = [&](int slotX) {
        double x = position().x + slotX;
        return slidesLeft ? x < px - reach : x > px + reach;
    };
    // The trailing edge stays beyond the reach, so checkObstacle lays out fresh slots should the
    // shuttle come back this way.
    while (slotCount > 0 && beyond(baseX + inward)) {
        std::string key = geometry->cellKeyFromPoint({static_cast<float>(baseX), rowY()});
        // Empty slots have no entry, and removeObstacle requires one.
        if (obstacles.contains(key)) removeObstacle(key);
        // Moving the edge in while counting one slot less leaves the upstream end where it was.
        // With the limit at -240, an edge at -320 moves to -288, then to -256, and stops because
        // -224 is inside.
        baseX += inward;
        slotCount -= 1;
    }
}

void OriginalStreet::startCheckScreenOut() {
    schedule(&OriginalStreet::checkScreenOut, street::kScreenOutInterval);
}

void OriginalStreet::stopCheckScreenOut() {
    unschedule(&OriginalStreet::checkScreenOut);
}

int OriginalStreet::checkBoom() {
    eng::Vec2 shuttle = geometry->revisionPosition(store->getPodP());
    eng::Vec2 street = geometry->revisionPosition(position());
    // Taking the street's slide off the shuttle's x gives a street-local corner, the form in which
    // the keys were made.
    eng::Vec2 cell(shuttle.x - street.x, rowY());
    for (float dx : {0.0f, -float(kSlotWidth), float(kSlotWidth)})
        if (int hit = boomber(cell + eng::Vec2(dx, 0)); hit > 0) return hit;
    return 0;
}

// Brings both boxes into one space before comparing: the shuttle's loses initialCreateHeight() in
// y, the obstacle's gains the row's slide in x.
int OriginalStreet::boomber(eng::Vec2 cell) {
    std::string key = geometry->cellKeyFromPoint(cell);
    auto it = obstacles.find(key);
    if (it == obstacles.end()) return 0;
    eng::Rect shuttle = store->pod->getPodRect();
    shuttle.origin.y -= static_cast<float>(initialCreateHeight());
    shuttle = geometry->mercyJudge(shuttle, kHitMargin);
    eng::Rect obstacle = it->second->getObstacleRect();
    obstacle.origin.x += position().x;
    obstacle = geometry->mercyJudge(obstacle, kHitMargin);
    if (!shuttle.intersects(obstacle)) return 0;

    // Read before any removal, since erasing invalidates `it` and may free the node.
    int type = it->second->obstacleType;
    if (it->second->isItemBox()) {
        removeObstacle(key);
        return type;
    }
    if (type == NormalCarNode::kMysteryBox) {
        // A fresh draw decides the content now. Draws 21 to 49 give 110 here, which with 18 to 20
        // makes it 32 times in 50.
        int item = itemForDraw(static_cast<int>(lrand48() % 50), 110);
        removeObstacle(key);
        return item;
    }
    // Other obstacles stay in the map after a hit and go on blocking.
    return 1;
}

// The key must be present; the iterator is used without a test.
void OriginalStreet::removeObstacle(const std::string& key) {
    auto it = obstacles.find(key);
    removeChild(it->second.get(), true);
    obstacles.erase(it);
}

void OriginalStreet::describe(StreetDescription& into) const {
    StreetDescription::List parts;
    for (const auto& [key, node] : obstacles) {
        StreetDescription part;
        part.keep("key", key)
            .keep("type", node->obstacleType)
            .keep("position", node->position())
            .keep("detached", node->detached)
            .show("box", node->getObstacleRect());
        parts.push_back(std::move(part));
    }
    into.keep("x", double(position().x))
        .keep("baseX", baseX)
        .keep("obstacleSpeed", obstacleSpeed)
        .keep("slotCount", slotCount)
        .keep("densityTier", densityTier)
        .keep("obstacles", std::move(parts));
}
