/*
 * Writes the live play field and the shared background as JSON text without changing them.
 * fieldJson searches the node tree for the field, goes through its streets row by row, and puts
 * the common members of a street before those of its particular kind. Lists are joined by hand and
 * inserted raw, because they are JSON already. When there is nothing to describe, both entry
 * points return the JSON word null, which can still stand as a value.
 */
#include "field_json.h"

#include "app/DBClass.h"
#include "field/BackIMGs.h"
#include "field/CrashBrickStreet.h"
#include "field/DoorStreet.h"
#include "field/LineBoomStreet.h"
#include "field/OriginalStreet.h"
#include "field/SpaceStationStreet.h"
#include "field/SpeedStreet.h"
#include "field/TeleportStreet.h"
#include "field/TimeLimit.h"
#include "field/TrapStreet.h"
#include "field/WanderStreet.h"
#include "json.h"

namespace headless {
namespace {

std::string point(eng::Vec2 p) {
    return "[" + jsonNumber(p.x) + "," + jsonNumber(p.y) + "]";
}

// `toJson` has to return one complete JSON value for each item. The length test spots the first
// item, when only the bracket is there: no items give [], two give [a,b].
template <class List, class Fn>
std::string array(const List& list, Fn toJson) {
    std::string json = "[";
    for (const auto& item : list) json += (json.size() > 1 ? "," : "") + toJson(item);
    return json + "]";
}

// A row of groups kept around the shuttle (teleport, wander): its band and each group, with
// what the group's own kind adds.
template <class Group, class GroupState>
void addGroupedState(const GroupedStreet<Group>& s, JsonObject& o, GroupState groupState) {
    // The caller's function writes between groupIndex and detached, so a kind's own members show
    // up in the middle of each group's object.
    o.add("originX", s.originX)
        .add("leftIndex", s.leftIndex)
        .add("rightIndex", s.rightIndex)
        .add("soundPlaying", s.soundPlaying)
        .raw("groups", array(s.nodes, [&](const auto& n) {
                 JsonObject g;
                 g.add("groupIndex", n->groupIndex);
                 groupState(*n, g);
                 return g.add("detached", n->detached).str();
             }));
}

// What each kind keeps of its own, added to the street's common members.
void addKindState(const StreetParent& street, JsonObject& o) {
    // The casts are tried in order and the first match wins, so a class derived from another in
    // this list would have to stand before it. A street that matches none keeps just the common
    // members.
    if (auto* s = dynamic_cast<const OriginalStreet*>(&street)) {
        o.add("x", double(s->position().x))
            .add("baseX", s->baseX)
            .add("obstacleSpeed", s->obstacleSpeed)
            .add("slotCount", s->slotCount)
            .add("densityTier", s->densityTier)
            .raw("obstacles", array(s->obstacles, [](const auto& kv) {
                     return JsonObject()
                         .add("key", kv.first)
                         .add("type", kv.second->obstacleType)
                         .raw("position", point(kv.second->position()))
                         .add("detached", kv.second->detached)
                         .str();
                 }));
    } else if (auto* s = dynamic_cast<const CrashBrickStreet*>(&street)) {
        o.add("brickLife", s->brickLife);
    } else if (auto* s = dynamic_cast<const DoorStreet*>(&street)) {
        // Only the number of bricks is given, not the bricks themselves.
        o.add("doorWidth", s->doorWidth)
            .add("wallWidth", s->wallWidth)
            .add("doorPhase", s->doorPhase)
            .add("originX", s->originX)
            .add("leftIndex", s->leftIndex)
            .add("rightIndex", s->rightIndex)
            .add("bricks", int(s->bricks.size()));
    } else if (auto* s = dynamic_cast<const LineBoomStreet*>(&street)) {
        o.add("phaseCounter", s->phaseCounter)
            .add("boomVariant", s->boomVariant)
            .add("dormant", s->dormant);
    } else if (auto* s = dynamic_cast<const SpeedStreet*>(&street)) {
        o.add("carDirection", s->carDirection)
            .add("carSpeed", s->carSpeed)
            .add("soundArmed", s->soundArmed);
        // Without a car both members are left out instead of being written as null, so a reader
        // must expect them to be missing.
        if (s->car)
            o.raw("carPosition", point(s->car->position())).add("carDetached", s->car->detached);
    } else if (auto* s = dynamic_cast<const TeleportStreet*>(&street)) {
        addGroupedState(*s, o, [](const TeleportNode& n, JsonObject& g) {
            g.add("telpoTimer", n.telpoTimer)
                .add("beaconCell", n.beaconCell)
                .add("blockCell", n.blockCell);
        });
    } else if (auto* s = dynamic_cast<const TrapStreet*>(&street)) {
        o.add("trapState", s->trapState)
            .add("closedTicks", s->closedTicks)
            .add("dormant", s->dormant);
    } else if (auto* s = dynamic_cast<const WanderStreet*>(&street)) {
        addGroupedState(*s, o, [](const WanderNode& n, JsonObject& g) {
            g.add("stoneX", n.stoneX)
                .add("direction", n.direction)
                .add("wanderSpeed", n.wanderSpeed);
        });
    } else if (auto* s = dynamic_cast<const SpaceStationStreet*>(&street)) {
        o.add("nextCreateHeight", s->nextCreateHeight).add("nextRestInterval", s->nextRestInterval);
    }
}

// Looks depth first, the node itself before its children, and returns the first field met. The
// pointer is borrowed from the tree and holds only as long as the field lives.
BackIMGs* findField(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* field = dynamic_cast<BackIMGs*>(node)) return field;
    for (const auto& child : node->children())
        if (BackIMGs* field = findField(child.get())) return field;
    return nullptr;
}

}  // namespace

std::string fieldJson(eng::Node* root) {
    BackIMGs* field = findField(root);
    if (!field) return "null";
    std::string streets = "[";
    for (StreetParent* street : field->streetsByRow()) {
        JsonObject o;
        o.add("kind", street->kind)
            .add("streetY", street->streetY)
            .add("unpassed", street->unpassed)
            .add("pointValue", street->pointValue)
            .add("reverseLine", street->reverseLine);
        addKindState(*street, o);
        streets += (streets.size() > 1 ? "," : "") + o.str();
    }
    JsonObject o;
    // A drillLine of 0 can mean that the field has no time limit object, not just that the line is
    // at 0.
    o.add("createHeight", field->createHeight)
        .add("restInterval", field->restInterval)
        .add("restCountdown", field->restCountdown)
        .add("doorAllowed", field->doorAllowed)
        .add("brickAllowed", field->brickAllowed)
        .add("drillLine", field->timeLimit ? field->timeLimit->drillLine : 0)
        .add("moveUp", field->moveUp)
        .add("moveLeft", field->moveLeft)
        .add("moveRight", field->moveRight)
        .add("moveDown", field->moveDown)
        .raw("streets", streets + "]");
    return o.str();
}

std::string backgroundJson() {
    // The layer belongs to the shared store; this pointer is only for reading during the call.
    const BackAsteroid* bg = DBClass::sharedInstance()->background.get();
    if (!bg) return "null";
    JsonObject o;
    // The cell's coordinates are cut to whole numbers towards zero, so 3.0 is written as 3. Of
    // each tile just the key is listed, as a quoted string.
    o.raw("centreCell", "[" + std::to_string(int(bg->centreCell.x)) + "," +
                            std::to_string(int(bg->centreCell.y)) + "]")
        .add("distanceToTop", bg->distanceToTop)
        .add("distanceToBottom", bg->distanceToBottom)
        .add("distanceToRight", bg->distanceToRight)
        .add("distanceToLeft", bg->distanceToLeft)
        .add("backPictureNumber", bg->backPictureNumber)
        .raw("tiles", array(bg->tiles, [](const auto& kv) { return jsonString(kv.first); }));
    return o.str();
}

}  // namespace headless
