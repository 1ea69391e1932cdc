/*
 * Sets up the game for a scripted run and connects it to the runner. The constructor applies the
 * options in a fixed order: server address, data folder, language, seed and presets, then the
 * director, the DBClass instance and the launch. addTo then registers the dump sections and the
 * script commands, which act on the current scene, the key-value store or the pending requests.
 * Answers go out through URLDelegator, either at once or from a queue emptied at the start of a
 * frame.
 */
#include "game_host.h"

#include <climits>
#include <filesystem>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "engine/director.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/store.h"
#include "field/BackIMGs.h"
#include "field/SpaceStationStreet.h"
#include "game_sections.h"
#include "online/ServerSettings.h"
#include "online/URLDelegator.h"
#include "play/MainGame.h"
#include "play/PlayUI.h"
#include "play_json.h"
#include "ship/Pod.h"

namespace headless {
namespace {

using namespace eng;

// A test aid: the space-station street in the row above the shuttle, replacing what is there,
// so a script can end a round without climbing it.
void placeStationAbove() {
    MainGame* game = findMainGame(Director::instance().currentScene());
    if (!game || !game->field) {
        log::line("headless: station: no round is being played");
        return;
    }
    BackIMGs& field = *game->field;
    DBClass& store = *DBClass::sharedInstance();
    // One cell above the pod. The row's key is made from the point at x 0 and this height, and the
    // new street is filed under the same key.
    int y = int(store.pod->position.y) + BackIMGs::kCell;
    std::string key = TestProgramFunc::sharedInstance()->cellKeyFromPoint({0, float(y)});
    if (auto old = field.streets.find(key); old != field.streets.end()) {
        // The old street leaves its parent before its map entry goes, so it does not stay in the
        // scene after the field has lost track of it.
        old->second->removeFromParent(true);
        field.streets.erase(old);
    }
    auto station = make<SpaceStationStreet>();
    station->createStreet(kStreetSpaceStation, y, field.restInterval + 1);
    field.streets[key] = station;
    field.upperLayer->addChild(station.get(), station->kind + StreetParent::kZBase);
}

// Writes the key of a "set" or "preset" command.
void writeKey(const Command& c) {
    // The arguments are key, type and value, in that order. The int and double types read the
    // number already parsed into `numbers`; a bool is true only for the exact text "true", and a
    // type not named here is stored as text.
    KeyValueStore& store = KeyValueStore::instance();
    const std::string &key = c.args[0], &type = c.args[1], &value = c.args[2];
    if (type == "bool")
        store.setBool(key, value == "true");
    else if (type == "int")
        store.setInt(key, int(c.numbers[0]));
    else if (type == "double")
        store.setDouble(key, c.numbers[0]);
    else
        store.setString(key, value);
}

// The pause or resume button of the round's HUD, as the desktop's controller presses it.
void pressHudButton(int tag) {
    MainGame* game = findMainGame(Director::instance().currentScene());
    if (!game || !game->hud) {
        log::line("headless: no round is being played");
        return;
    }
    // doAction gets a new item that carries just the tag, so no button has to be looked up in the
    // HUD.
    auto button = make<MenuItem>();
    button->setTag(tag);
    game->hud->doAction(button.get());
}

}  // namespace

void applyHeader(const ScriptHeader& header, GameOptions& options) {
    // An explicit seed of 0 is kept, as the optional tells it from no seed; for mode and round, 0
    // itself means not given.
    if (!options.seed) options.seed = header.seed;
    if (options.language.empty()) options.language = header.language;
    if (options.startScene.empty()) options.startScene = header.startScene;
    if (!options.mode) options.mode = header.mode;
    if (!options.round) options.round = header.round;
    // The exception to the rule above: the header's presets replace those already in `options`.
    options.presets = header.presets;
}

std::string GameHost::checkStartScene(const std::string& scene) {
    if (GameApplication::startSceneNamed(scene)) return {};
    return "unknown scene '" + scene + "' (title, options, tutorial, lobby or play)";
}

GameHost::GameHost(const GameOptions& options) : activity_(!options.serverUrl.empty()) {
    ServerSettings::setBaseAddress(options.serverUrl);
    if (!options.dataDir.empty())
        KeyValueStore::instance().setPath(std::filesystem::path(options.dataDir) /
                                          KeyValueStore::kFileName);
    if (!options.language.empty()) setDeviceLanguage(options.language);
    // Without a seed the value is 1, so such runs start from the same random state each time.
    DBClass::setRandomSeed(options.seed ? *options.seed : 1);

    // Comes after setPath, so the keys land in the chosen data folder, and before the DBClass
    // instance and the application start, so both can find them.
    for (const Command& preset : options.presets) writeKey(preset);
    if (!options.presets.empty()) KeyValueStore::instance().flush();

    Director& director = Director::instance();
    director.setFrameSize({480, 320});
    director.setDesignResolution({480, 320});
    // Nothing draws pixels here: pictures take their places on the pages without them.
    director.textureCache().setKeepsPixels(false);
    // The lowest priority value puts this callback ahead of the frame's others.
    director.scheduler().scheduleUpdate(this, INT_MIN, [this](float) { deliverQueuedAnswers(); });

    // The store starts the music and draws the background when it is made: make it first, so
    // a run always begins the same way, then apply the run's mode and round.
    DBClass* store = DBClass::sharedInstance();
    if (options.mode) store->playMode = options.mode;
    if (options.round) store->setRound(options.round);

    // Without --start the application opens on its own first scene, the title.
    if (auto start = GameApplication::startSceneNamed(options.startScene))
        GameApplication::setFirstSceneFactory(start);
    application_.applicationDidFinishLaunching();
}

GameHost::~GameHost() {
    // The scheduled callback holds `this`, so it is removed first. The director ends while the
    // DBClass instance still exists, for whatever the closing scenes may need from it.
    Director::instance().scheduler().unscheduleUpdate(this);
    Director::instance().end();
    DBClass::purgeSharedInstance();
}

void GameHost::answerOldest(const std::string& text) {
    const auto& pending = URLDelegator::getInstance()->pending();
    if (pending.empty()) {
        log::line("headless: no request waits for an answer");
        return;
    }
    // The id is passed by value, so it stays good even if answering removes the entry it came
    // from.
    answer(pending.begin()->first, text);
}

void GameHost::answer(int32_t id, const std::string& text) {
    // The kind of request is read before forget, after which `asked` may no longer be used.
    // Forgetting comes before sending because the game may react to the answer with a new request.
    const RunnerActivity::Request* asked = activity_.request(id);
    bool webView = asked && asked->webView;
    activity_.forget(id);
    if (webView)
        URLDelegator::getInstance()->sendWebViewData(text, id);
    else
        URLDelegator::getInstance()->sendDataFromURL(text, id);
}

// The queue is swapped for an empty one before the loop, so answers queued while it runs wait for
// the next frame.
void GameHost::deliverQueuedAnswers() {
    // An answer may send the next request, which is answered by a later command.
    for (const auto& [id, text] : std::exchange(queuedAnswers_, {})) answer(id, text);
}

// The sections and many of the commands hold `this`, so the runner must not play commands or dump
// once the host is gone.
void GameHost::addTo(Runner& runner) {
    ActivityView view{[this] { return activity_.takeCallsJson(); },
                      [this](int32_t id) -> std::optional<AskedRequest> {
                          const RunnerActivity::Request* asked = activity_.request(id);
                          if (!asked) return std::nullopt;
                          return *asked;
                      }};
    for (auto& [name, json] : gameSections(view)) runner.addSection(name, json);

    // Answers during the command itself, whereas "answer-to" names its request by id and waits for
    // the next frame.
    runner.addCommand("answer", [this](const Command& c) { answerOldest(c.args[0]); });
    runner.addCommand("station", [](const Command&) { placeStationAbove(); });
    runner.addCommand("answer-empty", [this](const Command&) { answerOldest(""); });
    runner.addCommand("answer-to", [this](const Command& c) {
        queuedAnswers_.emplace_back(int32_t(c.numbers[0]), c.args[0]);
    });
    runner.addCommand("background",
                      [this](const Command&) { application_.applicationDidEnterBackground(); });
    runner.addCommand("foreground",
                      [this](const Command&) { application_.applicationWillEnterForeground(); });
    runner.addCommand("hud-pause", [](const Command&) { pressHudButton(PlayUI::kPauseItemTag); });
    runner.addCommand("hud-resume", [](const Command&) { pressHudButton(PlayUI::kResumeItemTag); });
    // Flushed after each command, while the presets are written together and flushed once.
    runner.addCommand("set", [](const Command& c) {
        writeKey(c);
        KeyValueStore::instance().flush();
    });
}

}  // namespace headless
