/*
 * Builds the game for a run without a window and ties it to a Runner's dumps and script commands.
 * The constructor sets storage, language, random seed and screen size, then makes the shared store
 * and launches the application; the destructor ends the director and then drops the store. addTo()
 * registers a function for each dump section, which reads the game when the dump is made. Answers
 * go the other way: a command picks a waiting request, and answer() passes the text to
 * URLDelegator by the route that request came from.
 */
#include "game_host.h"

#include <filesystem>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "audio_json.h"
#include "engine/director.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/store.h"
#include "field/BackIMGs.h"
#include "field/SpaceStationStreet.h"
#include "field_json.h"
#include "game_state_json.h"
#include "json.h"
#include "lobby_json.h"
#include "online/ServerSettings.h"
#include "online/URLDelegator.h"
#include "play/MainGame.h"
#include "play_json.h"
#include "screens/OptionSetting.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "screens/Tutorial.h"
#include "screens_json.h"
#include "widgets/MyAlert.h"

namespace headless {
namespace {

using namespace eng;

std::string logJson() {
    std::string json = "[";
    bool first = true;
    for (const auto& line : log::takeLines()) {
        json += (first ? "" : ",") + jsonString(line);
        first = false;
    }
    return json + "]";
}

// Walks the tree parents first and goes on below an alert, so one nested in another is listed
// after it. `json` must come in holding just the opening bracket: a length above 1 then means that
// an entry precedes and a comma is due.
void collectAlerts(Node* node, std::string& json) {
    if (auto* alert = dynamic_cast<MyAlert*>(node)) {
        std::string buttons = "[";
        for (size_t i = 0; i < alert->buttons.size(); ++i) {
            MyButton* b = alert->buttons[i].get();
            buttons += (i ? "," : "") + JsonObject()
                                            .add("caption", b->label ? b->label->string() : "")
                                            .add("tag", b->tag())
                                            .str();
        }
        // A label the alert lacks is written as an empty string, so the same keys appear for each
        // alert.
        JsonObject o;
        o.add("tag", alert->tag())
            .add("title", alert->titleLabel ? alert->titleLabel->string() : "")
            .add("message", alert->messageLabel ? alert->messageLabel->string() : "")
            .raw("buttons", buttons + "]");
        json += (json.size() > 1 ? "," : "") + o.str();
    }
    for (const auto& child : node->children()) collectAlerts(child.get(), json);
}

std::string alertsJson() {
    std::string json = "[";
    if (Scene* scene = Director::instance().currentScene()) collectAlerts(scene, json);
    return json + "]";
}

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
    // The target row is one kCell above the shuttle's height cut to a whole number: from 95.7 it
    // is 95 + kCell. The key is built from this same y, so the lookup, the erase and the insert
    // below all meet the same map entry.
    int y = int(store.pod->position.y) + BackIMGs::kCell;
    std::string key = TestProgramFunc::sharedInstance()->cellKeyFromPoint({0, float(y)});
    // The old street has to leave its layer as well as the map; overwriting the map entry alone
    // would leave its node in the scene along with the station.
    if (auto old = field.streets.find(key); old != field.streets.end()) {
        old->second->removeFromParent(true);
        field.streets.erase(old);
    }
    auto station = make<SpaceStationStreet>();
    station->createStreet(kStreetSpaceStation, y, field.restInterval + 1);
    field.streets[key] = station;
    field.upperLayer->addChild(station.get(), station->kind + StreetParent::kZBase);
}

}  // namespace

std::string sceneName() {
    Scene* scene = Director::instance().currentScene();
    if (!scene) return "none";
    // The first match wins, and findLayer() sees only direct children of the scene. A scene in
    // which findMainGame() finds a game is "play" even if it also holds a SpaceStation layer.
    if (findLayer<StartMenu>(scene)) return "title";
    if (findLayer<OptionSetting>(scene)) return "options";
    if (findLayer<Tutorial>(scene)) return "tutorial";
    if (findMainGame(scene)) return "play";
    if (findLayer<SpaceStation>(scene)) return "lobby";
    return "unknown";
}

std::string GameHost::checkStartScene(const std::string& scene) {
    if (GameApplication::startSceneNamed(scene)) return {};
    return "unknown scene '" + scene + "' (title, options, tutorial, lobby or play)";
}

// The data folder, language and seed are set before the first sharedInstance() call below, so they
// are in place when the store is made. The seed is tested for presence, not value: a given 0 is
// used, and only a missing one becomes 1. For mode and round, 0 means not given.
GameHost::GameHost(const GameOptions& options) : activity_(!options.serverUrl.empty()) {
    ServerSettings::setBaseAddress(options.serverUrl);
    if (!options.dataDir.empty())
        KeyValueStore::instance().setPath(std::filesystem::path(options.dataDir) /
                                          KeyValueStore::kFileName);
    if (!options.language.empty()) setDeviceLanguage(options.language);
    DBClass::setRandomSeed(options.seed ? *options.seed : 1);

    Director& director = Director::instance();
    // Frame and design size are equal, so positions need no scaling: a touch at 240 160 is the
    // middle of the screen.
    director.setFrameSize({480, 320});
    director.setDesignResolution({480, 320});

    // The store starts the music and draws the background when it is made: make it first, so
    // a run always begins the same way, then apply the run's mode and round.
    DBClass* store = DBClass::sharedInstance();
    if (options.mode) store->playMode = options.mode;
    if (options.round) store->setRound(options.round);

    // Without --start the application opens on its own first scene, the title.
    if (auto start = GameApplication::startSceneNamed(options.startScene))
        GameApplication::setFirstSceneFactory(start);
    // Launching comes last, because the first scene factory and the store's mode and round must be
    // set by then.
    application_.applicationDidFinishLaunching();
}

// The director ends first, so its scenes go while the store still exists. Members are destroyed
// after this body, so activity_ is still there during both steps.
GameHost::~GameHost() {
    Director::instance().end();
    DBClass::purgeSharedInstance();
}

void GameHost::answerOldest(const std::string& text) {
    const auto& pending = URLDelegator::getInstance()->pending();
    if (pending.empty()) {
        log::line("headless: no request waits for an answer");
        return;
    }
    answer(pending.begin()->first, text);
}

// The kind of request is read before forget(), since `asked` points into the activity's own
// records and may not outlive that call. A request the activity doesn't know is answered as a
// plain one, not as a web view.
void GameHost::answer(int32_t id, const std::string& text) {
    const RunnerActivity::Request* asked = activity_.request(id);
    bool webView = asked && asked->webView;
    activity_.forget(id);
    if (webView)
        URLDelegator::getInstance()->sendWebViewData(text, id);
    else
        URLDelegator::getInstance()->sendDataFromURL(text, id);
}

// Several of these functions capture `this`, so the host must outlive the runner's use of them.
// The scene is looked up inside each function, not once here, because it changes during the run.
void GameHost::addTo(Runner& runner) {
    runner.addSection("scene", [] { return jsonString(sceneName()); });
    runner.addSection("store", storeJson);
    runner.addSection("defaults", defaultsJson);
    runner.addSection("pod", podJson);
    runner.addSection("audio", takeAudioCallsJson);
    runner.addSection("java", [this] { return activity_.takeCallsJson(); });
    runner.addSection("log", logJson);
    runner.addSection("pending", [this] {
        std::string json = "[";
        for (const auto& [id, receiver] : URLDelegator::getInstance()->pending()) {
            // A request that URLDelegator waits for but the activity has no record of is still
            // listed, with an empty url and webView false.
            const RunnerActivity::Request* asked = activity_.request(id);
            json += (json.size() > 1 ? "," : "") + JsonObject()
                                                       .add("id", int(id))
                                                       .add("url", asked ? asked->url : "")
                                                       .add("webView", asked && asked->webView)
                                                       .str();
        }
        return json + "]";
    });
    runner.addSection("alerts", alertsJson);
    runner.addSection("field", [] { return fieldJson(Director::instance().currentScene()); });
    runner.addSection("background", backgroundJson);
    runner.addSection("play", [] { return playJson(Director::instance().currentScene()); });
    runner.addSection("title", [] { return titleJson(Director::instance().currentScene()); });
    runner.addSection("options", [] { return optionsJson(Director::instance().currentScene()); });
    runner.addSection("tutorial", [] { return tutorialJson(Director::instance().currentScene()); });
    runner.addSection("lobby", [] { return lobbyJson(Director::instance().currentScene()); });

    // args[0] exists even for a bare "answer": the parser stores the rest of the line as one
    // argument, empty or not.
    runner.addCommand("answer", [this](const Command& c) { answerOldest(c.args[0]); });
    runner.addCommand("station", [](const Command&) { placeStationAbove(); });
    runner.addCommand("answer-empty", [this](const Command&) { answerOldest(""); });
    runner.addCommand("set", [](const Command& c) {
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
        // Flushed with each command, so the value doesn't wait for the game's next flush.
        store.flush();
    });
}

}  // namespace headless
