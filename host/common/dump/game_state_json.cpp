/*
 * Turns the game's live state and its key-value store into JSON text, and the stored keys into
 * "set" commands. Which getter reads a stored key is decided by its name alone, in persistedType;
 * defaultsJson and persistedKeySets both go through it, so they cover the same keys. storeJson and
 * podJson read fields of the DBClass singleton instead. Every call builds its text afresh from the
 * values of that moment.
 */
#include "game_state_json.h"

#include <charconv>
#include <regex>

#include "app/DBClass.h"
#include "engine/store.h"
#include "json.h"
#include "ship/Pod.h"

namespace headless {
namespace {

// None is also the answer for "leave this key out", which both readers of the store act on.
enum class KeyType { None, Bool, Int, Double, Text };

// The type of a persisted key of the game, None for keys the game does not persist.
KeyType persistedType(const std::string& key) {
    // The patterns are static so that each is compiled once, on the first call, and not for every
    // key. regex_match wants the whole key to match: "joined" is a Bool, "joined2" is nothing.
    static const std::regex boolKeys(
        "joined|soundEnable|effectEnable|vibrateEnable|tutorial|"
        "ship_(yellow|lightgreen|green|seagreen|blue|purple)");
    // "myMedals4" and "startData12_3" are Ints, but "myMedals5" and "startData12_4" match no
    // pattern and end as None. A new persisted key has to be added to one of these patterns, or it
    // stays out of both the dump and the sets.
    static const std::regex intKeys(
        "maxRound|myCoin|myMedals[1-4]|UNIQUEID|SMD[0-9]+|startData[0-9]+_[123]");
    static const std::regex doubleKeys("myHighScore|myRank|allUser|readyUser");
    static const std::regex textKeys("nickname|country");
    // No key matches two patterns, so the order of these tests does not matter; keep it so when
    // extending them.
    if (std::regex_match(key, boolKeys)) return KeyType::Bool;
    if (std::regex_match(key, intKeys)) return KeyType::Int;
    if (std::regex_match(key, doubleKeys)) return KeyType::Double;
    if (std::regex_match(key, textKeys)) return KeyType::Text;
    return KeyType::None;
}

// Writes a map as one JSON object, in the map's own iteration order.
template <class Map>
std::string textMapJson(const Map& map) {
    JsonObject o;
    for (const auto& [key, value] : map) {
        // The choice is made at compile time because std::to_string would not compile for a map
        // with text keys.
        if constexpr (std::is_same_v<typename Map::key_type, int>)
            o.add(std::to_string(key), value);
        else
            o.add(key, value);
    }
    return o.str();
}

}  // namespace

std::string storeJson() {
    const DBClass& s = *DBClass::sharedInstance();
    JsonObject start;
    // Without a start record the object simply gets no fields, so "startPoint" is still an object
    // in the dump and not null.
    if (s.startPoint)
        start.add("startHeight", s.startPoint->startHeight)
            .add("createHeight", s.startPoint->createHeight)
            .add("restInterval", s.startPoint->restInterval);
    // Plain values go through add, while raw takes text that is already JSON. That is why the
    // label texts pass through jsonString first and a missing label is the bare word null.
    JsonObject o;
    o.add("highScore", s.highScore)
        .add("previousRoundsScore", s.previousRoundsScore)
        .add("roundScore", s.roundScore)
        .add("soundOff", s.soundOff)
        .add("effectOff", s.effectOff)
        .add("vibrateOff", s.vibrateOff)
        .add("lastRoundResult", s.lastRoundResult)
        .add("round", s.round)
        .add("unlimitedRound", s.unlimitedRound)
        .add("playMode", s.playMode)
        .add("interruptBits", s.interruptBits)
        .add("maxRound", s.maxRound)
        .add("titleChoice", s.titleChoice)
        .add("coins", s.coins)
        .add("currentScene", s.currentScene)
        .add("retryRelief", s.retryRelief)
        .add("paused", s.paused)
        .add("pauseKind", s.pauseKind)
        .add("pausePending", s.pausePending)
        .add("tutorialDone", s.tutorialDone)
        .add("effectBase", s.effectBase)
        .add("effectFade", s.effectFade)
        .add("musicBase", s.musicBase)
        .add("musicFade", s.musicFade)
        .add("currentMusic", s.currentMusic)
        .add("newMaxRound", s.newMaxRound)
        .add("firstTitle", s.firstTitle)
        .add("joined", s.joined)
        .add("lobbyState", s.lobbyState)
        .raw("startPoint", start.str())
        .raw("medals", textMapJson(s.medals))
        .raw("ownedShips", textMapJson(s.ownedShips))
        .raw("lifeLabel", s.lifeLabel ? jsonString(s.lifeLabel->string()) : "null")
        .raw("scoreLabel", s.scoreLabel ? jsonString(s.scoreLabel->string()) : "null");
    return o.str();
}

std::string defaultsJson() {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    JsonObject o;
    for (const std::string& key : store.keys()) {
        // The getter has to suit the type the key is stored as, so a wrong entry in the patterns
        // would show up here as a wrong value.
        switch (persistedType(key)) {
            case KeyType::Bool:
                o.add(key, store.getBool(key));
                break;
            case KeyType::Int:
                o.add(key, store.getInt(key));
                break;
            case KeyType::Double:
                o.add(key, store.getDouble(key));
                break;
            case KeyType::Text:
                o.add(key, store.getString(key));
                break;
            case KeyType::None:
                break;
        }
    }
    return o.str();
}

std::vector<Command> persistedKeySets() {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    std::vector<Command> sets;
    for (const std::string& key : store.keys()) {
        // args starts with the key; the cases below append the type and the value. A true "joined"
        // ends as joined, bool, true, with numbers left empty.
        Command set{"set", {key}, {}, 0};
        switch (persistedType(key)) {
            case KeyType::Bool:
                set.args.insert(set.args.end(), {"bool", store.getBool(key) ? "true" : "false"});
                break;
            case KeyType::Int:
                // An int is carried twice, as a double in numbers and as decimal text in args.
                set.numbers = {double(store.getInt(key))};
                set.args.insert(set.args.end(), {"int", std::to_string(store.getInt(key))});
                break;
            case KeyType::Double: {
                double value = store.getDouble(key);
                char text[32];
                // Without a precision argument to_chars writes the shortest text that reads back
                // as the same double, whatever the locale: 0.1 becomes "0.1".
                auto [end, ec] = std::to_chars(text, text + sizeof text, value);
                (void)ec;  // every double fits
                set.numbers = {value};
                // to_chars puts no terminator after the digits, so the string must be bounded by
                // the end pointer.
                set.args.insert(set.args.end(), {"double", std::string(text, end)});
                break;
            }
            case KeyType::Text:
                set.args.insert(set.args.end(), {"text", store.getString(key)});
                break;
            case KeyType::None:
                // This continues the for loop and so skips the push_back below; a break would
                // leave only the switch and emit a set with a key but no type or value.
                continue;
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// The singleton's pod must exist before this is called, as it is dereferenced at once.
std::string podJson() {
    const Pod& p = *DBClass::sharedInstance()->pod;
    std::string timers = "[";
    // The comma goes before each element but the first: timers 3, 0 and 5 give [3,0,5], and no
    // timers give [].
    for (size_t i = 0; i < p.effectTimers.size(); ++i)
        timers += (i ? "," : "") + std::to_string(p.effectTimers[i]);
    timers += "]";
    JsonObject o;
    o.add("moveProgress", p.moveProgress)
        .add("moveTicks", p.moveTicks)
        .add("moving", p.moving)
        .add("queuedMove", p.queuedMove)
        .add("effectFlags", p.effectFlags)
        .raw("effectTimers", timers)
        .add("graceTicks", p.graceTicks)
        .add("shipId", p.shipId)
        .add("speed", p.speed)
        .add("baseLives", p.baseLives)
        .add("brickPower", p.brickPower)
        .add("hitWidth", p.hitWidth)
        .add("hitHeight", p.hitHeight)
        .add("lives", p.lives)
        .raw("position", "[" + jsonNumber(p.position.x) + "," + jsonNumber(p.position.y) + "]");
    return o.str();
}

}  // namespace headless
