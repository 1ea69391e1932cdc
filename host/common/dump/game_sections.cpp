/*
 * Assembles the list of sections that make up a dump of the game's state. gameSections pairs each
 * key with a function and runs none of them; the work happens when the dump is written, so the
 * values describe the game at that moment. Most functions start from the director's current scene
 * and look for their layer in it. Some sections consume what they report: audio calls that were
 * dumped once do not appear again.
 */
#include "game_sections.h"

#include "app/DBClass.h"
#include "audio_json.h"
#include "engine/director.h"
#include "engine/log.h"
#include "field_json.h"
#include "game_state_json.h"
#include "json.h"
#include "lobby_json.h"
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

// Appends an object for each alert in the subtree, a parent before its children. The search goes
// on below an alert, so nested ones are listed too. The string must come in holding at least the
// opening bracket, since its length decides whether a comma is needed, and the node must not be
// null.
void collectAlerts(Node* node, std::string& json) {
    if (auto* alert = dynamic_cast<MyAlert*>(node)) {
        std::string buttons = "[";
        for (size_t i = 0; i < alert->buttons.size(); ++i) {
            MyButton* b = alert->buttons[i].get();
            // A button without a label still gets an entry, with an empty caption, so positions in
            // the list match the alert's buttons.
            buttons += (i ? "," : "") + JsonObject()
                                            .add("caption", b->label ? b->label->string() : "")
                                            .add("tag", b->tag())
                                            .str();
        }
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
    // With no scene running the result is an empty list.
    if (Scene* scene = Director::instance().currentScene()) collectAlerts(scene, json);
    return json + "]";
}

}  // namespace

// The tests run in order and the first match names the scene: one holding both a StartMenu and a
// SpaceStation is "title", not "lobby". "none" means no scene is running, "unknown" that one is
// but holds none of these layers.
std::string sceneName() {
    Scene* scene = Director::instance().currentScene();
    if (!scene) return "none";
    if (findLayer<StartMenu>(scene)) return "title";
    if (findLayer<OptionSetting>(scene)) return "options";
    if (findLayer<Tutorial>(scene)) return "tutorial";
    if (findMainGame(scene)) return "play";
    if (findLayer<SpaceStation>(scene)) return "lobby";
    return "unknown";
}

std::vector<Section> gameSections(ActivityView activity) {
    std::vector<Section> sections;
    sections.emplace_back("scene", [] { return jsonString(sceneName()); });
    sections.emplace_back("store", storeJson);
    sections.emplace_back("defaults", defaultsJson);
    sections.emplace_back("pod", podJson);
    sections.emplace_back("audio", takeAudioCallsJson);
    sections.emplace_back("java", activity.callsJson);
    sections.emplace_back("log", logJson);
    // The request function is copied into the lambda, because the parameter is gone by the time
    // the section runs.
    sections.emplace_back("pending", [request = activity.request] {
        std::string json = "[";
        for (const auto& [id, receiver] : URLDelegator::getInstance()->pending()) {
            // A pending id for which no request is found is still listed, with an empty url and
            // webView false.
            std::optional<AskedRequest> asked = request(id);
            json += (json.size() > 1 ? "," : "") + JsonObject()
                                                       .add("id", int(id))
                                                       .add("url", asked ? asked->url : "")
                                                       .add("webView", asked && asked->webView)
                                                       .str();
        }
        return json + "]";
    });
    sections.emplace_back("alerts", alertsJson);
    // The scene is asked for inside the lambda, not captured, so the same list of sections stays
    // usable after a scene change.
    sections.emplace_back("field", [] { return fieldJson(Director::instance().currentScene()); });
    sections.emplace_back("background", backgroundJson);
    sections.emplace_back("play", [] { return playJson(Director::instance().currentScene()); });
    sections.emplace_back("title", [] { return titleJson(Director::instance().currentScene()); });
    sections.emplace_back("options",
                          [] { return optionsJson(Director::instance().currentScene()); });
    sections.emplace_back("tutorial",
                          [] { return tutorialJson(Director::instance().currentScene()); });
    sections.emplace_back("lobby", [] { return lobbyJson(Director::instance().currentScene()); });

    return sections;
}

}  // namespace headless
