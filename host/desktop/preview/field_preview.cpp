/*
 * Shows a play field that scrolls while the shuttle stays at one point of the screen. Touches
 * become one-cell steps in judge, and requestMove starts a step or queues it. advance, scheduled
 * by the constructor, scrolls the current step by the ship's speed until a cell is covered;
 * finishMove then lets the field update its streets and starts the queued step. The round, the
 * ship's position and the interrupts live in the shared DBClass store, which the field code works
 * with too.
 */
#include "preview/field_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/log.h"
#include "field/BackIMGs.h"
#include "field/StreetParent.h"
#include "field/TimeLimit.h"
#include "screens/BackAsteroid.h"
#include "ship/Pod.h"
#include "ship/ShuttleParent.h"

namespace desktop {
namespace {

// A swipe leans into an axis once its other component is below tan(22.5 degrees) of it.
constexpr float kSectorSlope = 0.41421356f;

constexpr int kStatusZ = 100;
constexpr float kStatusFontSize = 12;

// Both speed kinds share one name. A kind not listed reads "none", the same word showStatus uses
// for a row without a street.
const char* kindName(int kind) {
    switch (kind) {
        case kStreetOriginal:
            return "original";
        case kStreetDoor:
            return "door";
        case kStreetLineBoom:
            return "line boom";
        case kStreetTrap:
            return "trap";
        case kStreetTeleport:
            return "teleport";
        case kStreetSpeedBuilt:
        case kStreetSpeed:
            return "speed";
        case kStreetCrashBrick:
            return "crash brick";
        case kStreetWander:
            return "wander";
        case kStreetSpaceStation:
            return "space station";
        case kStreetResting:
            return "resting";
        default:
            return "none";
    }
}

// Gives the sign of `along`, or 0 when it is small against `across`. For a swipe of (40, 10), y is
// 0 because 10 is below 0.414 * 40 = 16.6, and x is 1: a step to the right. For (40, 30) both axes
// pass, which makes a diagonal.
int axisStep(float along, float across) {
    if (std::fabs(along) <= kSectorSlope * std::fabs(across)) return 0;
    return along > 0 ? 1 : -1;
}

void moveBy(eng::Node* node, eng::Vec2 delta) {
    node->setPosition(node->position() + delta);
}

}  // namespace

// The length test comes first, so a returned step is never {0, 0}: in a swipe that long at least
// one axis passes axisStep. A swipe of exactly (30, 0) counts.
std::optional<CellStep> cellStepForSwipe(eng::Vec2 delta) {
    if (std::hypot(delta.x, delta.y) < kMinSwipe) return std::nullopt;
    return CellStep{axisStep(delta.x, delta.y), axisStep(delta.y, delta.x)};
}

eng::Ptr<eng::Scene> FieldPreview::scene(int round, int mode, int climbs) {
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(eng::make<FieldPreview>(round, mode, climbs).get());
    return scene;
}

FieldPreview::FieldPreview(int round, int mode, int climbs)
    : store_(DBClass::sharedInstance()), climbsLeft_(climbs), round_(round), mode_(mode) {
    // Must come before the field is made: BackIMGs gets no arguments, so the round has to be in
    // the store already.
    setUpRound(round, mode);
    eng::Ptr<BackIMGs> field = eng::make<BackIMGs>();
    // The raw pointers kept here and below rely on addChild holding the nodes once the local Ptrs
    // are gone.
    field_ = field.get();
    addChild(field_, 0);

    eng::Ptr<ShuttleParent> look = store_->pod->createShuttleSprite();
    shuttle_ = look.get();
    shuttle_->setPosition(kShuttleScreenX, kShuttleScreenY);
    addChild(shuttle_);

    eng::Ptr<eng::Label> status = eng::Label::create("", "", kStatusFontSize);
    status_ = status.get();
    status_->setAnchorPoint({0, 1});
    status_->setPosition(6, 316);
    addChild(status_, kStatusZ);
    showStatus();

    eng::log::linef("preview: round %d, mode %d, start height %d", round, mode,
                    store_->startPoint->startHeight);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    schedule(&FieldPreview::advance);
}

// Reads the first round's start values before switching to the wanted round, because startPoint is
// read anew after setRound. They are copied as numbers, to be at hand as the fallback.
void FieldPreview::setUpRound(int round, int mode) {
    store_->playMode = mode;
    store_->setRound(1);
    const int startHeight = store_->startPoint->startHeight;
    const int createHeight = store_->startPoint->createHeight;
    const int restInterval = store_->startPoint->restInterval;
    store_->setRound(round);
    // Start records exist only for rounds reached; heights grow from the first round's, so a
    // missing record reads as start height 0.
    if (store_->startPoint->startHeight == 0) {
        store_->startPoint->startHeight = startHeight;
        store_->startPoint->createHeight = createHeight;
        store_->startPoint->restInterval = restInterval;
    }
    store_->resetInterupt();
    store_->pod->shuttleConditionReset();
    // The shuttle is centred on x 240, so its cell's left edge is 240 - 16 = 224.
    store_->pod->position = {kShuttleScreenX - kCell / 2,
                             static_cast<float>(store_->startPoint->startHeight)};
}

void FieldPreview::touchesBegan(const eng::TouchList& touches) {
    for (eng::Touch* touch : touches) touchStarts_[touch->id()] = touch->location();
}

void FieldPreview::touchesMoved(const eng::TouchList& touches) {
    judge(touches);
}

void FieldPreview::touchesEnded(const eng::TouchList& touches) {
    // Judged once more on release, so a swipe quick enough to bring no move event still counts.
    // The erase then drops the starts of swipes that were too short.
    judge(touches);
    for (eng::Touch* touch : touches) touchStarts_.erase(touch->id());
}

void FieldPreview::touchesCancelled(const eng::TouchList& touches) {
    for (eng::Touch* touch : touches) touchStarts_.erase(touch->id());
}

void FieldPreview::judge(const eng::TouchList& touches) {
    for (eng::Touch* touch : touches) {
        auto start = touchStarts_.find(touch->id());
        // The start is gone once the touch has made its move, so the rest of that swipe is
        // ignored.
        if (start == touchStarts_.end()) continue;
        std::optional<CellStep> step = cellStepForSwipe(touch->location() - start->second);
        if (!step) continue;
        // One move per touch.
        touchStarts_.erase(start);
        requestMove(*step);
    }
}

void FieldPreview::keyBackClicked() {
    eng::log::line("preview: back key, quitting");
    eng::Director::instance().end();
}

void FieldPreview::requestMove(CellStep step) {
    // A zero step would run a whole move that scrolls nothing and still end in finishMove.
    if (step == CellStep{}) return;
    if (current_) {
        next_ = step;
        return;
    }
    current_ = step;
    progress_ = 0;
    // All four flags are written, so none is left from the move before; a diagonal sets two.
    field_->moveUp = step.y > 0;
    field_->moveDown = step.y < 0;
    field_->moveRight = step.x > 0;
    field_->moveLeft = step.x < 0;
    turnShuttle();
}

void FieldPreview::advance(float) {
    // Own climbs start only when idle. A queued step is started by finishMove itself and so goes
    // ahead of them.
    if (!current_ && climbsLeft_ > 0) {
        --climbsLeft_;
        requestMove({0, 1});
    }
    if (current_) {
        // The last part is cut to what is left, so a move ends on the cell grid: at speed 5, six
        // frames cover 30 and the seventh covers 2. Both axes use the same d, so a diagonal takes
        // as many frames as a straight move.
        double d = std::min(store_->pod->speed, kCell - progress_);
        progress_ += d;
        // The field moves against the shuttle.
        scroll({static_cast<float>(-current_->x * d), static_cast<float>(-current_->y * d)});
        if (progress_ >= kCell) finishMove();
    }
    holdDrill();
}

// `delta` is the field's motion, the shuttle's is its opposite: with delta.y at -5,
// pod->position.y grows by 5.
void FieldPreview::scroll(eng::Vec2 delta) {
    moveBy(field_->streetLayer, delta);
    store_->background->moveBackAsteroid(delta.x, delta.y);
    store_->pod->position = store_->pod->position - delta;
    // The upper layers never move sideways.
    moveBy(field_->upperLayer, {0, delta.y});
    moveBy(field_->reverseLineLayer, {0, delta.y});
}

void FieldPreview::finishMove() {
    // The row climbed past counts as passed, so it can be removed later.
    StreetParent* own = field_->finishMove({.createStreets = !noMoreStreets_});
    // Read before the reset below clears it. Nothing sets noMoreStreets_ back, so later moves
    // create no streets.
    if (store_->getInterupt() & DBClass::kInterruptStopStreets) noMoreStreets_ = true;
    store_->resetInterupt();
    if (own && own->kind == kStreetSpaceStation) eng::log::line("preview: station reached");

    // Cleared before turnShuttle, which reads it to set the nose upright, and before requestMove,
    // which would otherwise queue the step again.
    current_.reset();
    progress_ = 0;
    turnShuttle();
    showStatus();
    if (next_) {
        CellStep step = *next_;
        next_.reset();
        requestMove(step);
    }
}

void FieldPreview::holdDrill() {
    TimeLimit* drill = field_->timeLimit;
    const int y = static_cast<int>(store_->pod->position.y);
    // At height 1000 the line is held from 400 to 892: a line at 950 drops to 892, one at 300
    // rises to 400.
    const int line = std::clamp(drill->drillLine, y - kDrillFarthest, y - kDrillNearest);
    // Shifts the node by the same amount as the line; it needs the old drillLine, so that is
    // overwritten last.
    drill->setPosition(drill->position().x,
                       drill->position().y + static_cast<float>(line - drill->drillLine));
    drill->drillLine = line;
}

void FieldPreview::turnShuttle() {
    // As in play: the nose leans 30 degrees into a diagonal; sideways moves do not turn it.
    float degrees = 0;
    if (current_ && current_->y != 0) {
        float side = static_cast<float>(current_->x);
        // Up-right gives 30 and up-left -30; straight down gives 180, down-right 150 and down-left
        // 210.
        degrees = current_->y > 0 ? 30 * side : 180 - 30 * side;
    }
    shuttle_->setRotation(degrees);
}

// Called at the start and after each move, so the height on screen does not change midway through
// a cell.
void FieldPreview::showStatus() {
    const Pod& pod = *store_->pod;
    const StreetParent* own = field_->streetAtRow(pod.position.y);
    char text[160];
    std::snprintf(text, sizeof text, "round %d %s   height %d   row: %s   streets: %zu", round_,
                  mode_ == 2 ? "unlimited" : "stage", static_cast<int>(pod.position.y),
                  own ? kindName(own->kind) : "none", field_->streets.size());
    status_->setString(text);
}

}  // namespace desktop
