/*
 * Writes the play field and the background layer as JSON. For the field it searches the node tree
 * for a BackIMGs, then walks its streets by row: each street gives a few fixed members and fills a
 * StreetDescription, whose kept entries are appended to the same object. Entry values are
 * variants, and a list value holds further descriptions, so valueJson and describedJson call each
 * other down to the innermost part.
 */
#include "field_json.h"

#include <variant>

#include "app/DBClass.h"
#include "field/BackIMGs.h"
#include "field/StreetDescription.h"
#include "field/TimeLimit.h"
#include "json.h"
#include "screens/BackAsteroid.h"

namespace headless {
namespace {

std::string point(eng::Vec2 p) {
    return "[" + jsonNumber(p.x) + "," + jsonNumber(p.y) + "]";
}

template <class List, class Fn>
std::string array(const List& list, Fn toJson) {
    std::string json = "[";
    // A length above 1 means something already follows the opening bracket, so the first item gets
    // no comma and an empty list gives [].
    for (const auto& item : list) json += (json.size() > 1 ? "," : "") + toJson(item);
    return json + "]";
}

// Declared ahead because valueJson needs it for nested parts. The default argument may stand only
// once, so the definition below leaves it out.
std::string describedJson(const StreetDescription& description, JsonObject o = {});

// One kept entry of a street's description, as its JSON value.
std::string valueJson(const StreetDescription::Value& value) {
    struct Writer {
        // An exact match for bool, without which a flag would convert to int and come out as 1 or
        // 0.
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(double d) const { return jsonNumber(d); }
        std::string operator()(eng::Vec2 p) const { return point(p); }
        std::string operator()(const eng::Rect& r) const {
            return "[" + jsonNumber(r.origin.x) + "," + jsonNumber(r.origin.y) + "," +
                   jsonNumber(r.size.width) + "," + jsonNumber(r.size.height) + "]";
        }
        std::string operator()(std::string_view text) const { return jsonString(text); }
        // Nested parts start from an empty object, so they carry their own kept entries but not
        // the fixed street members.
        std::string operator()(const StreetDescription::List& parts) const {
            return array(parts, [](const StreetDescription& part) { return describedJson(part); });
        }
    };
    return std::visit(Writer{}, value);
}

// What the street keeps, added to `o` in the street's own order; what it only shows is left out.
std::string describedJson(const StreetDescription& description, JsonObject o) {
    for (const StreetDescription::Entry& entry : description.entries())
        if (entry.kept) o.raw(entry.name, valueJson(entry.value));
    return o.str();
}

// Depth first, a node before its children, so the first field met in tree order wins. Null comes
// back when the node is null or its subtree has no field.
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
        StreetDescription description;
        street->describe(description);
        // The object is moved in with the fixed members already set, so they come ahead of the
        // street's own entries.
        streets += (streets.size() > 1 ? "," : "") + describedJson(description, std::move(o));
    }
    JsonObject o;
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
    const BackAsteroid* bg = DBClass::sharedInstance()->background.get();
    if (!bg) return "null";
    JsonObject o;
    // The casts cut the fraction off toward zero, so 2.9 is written as 2.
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
