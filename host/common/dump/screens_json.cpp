/*
 * Describes the title, options and tutorial screens as JSON, with one function for each. Each
 * looks in the scene for its own layer type and returns the text "null" when it is not there, so
 * all three can be asked about the same scene. Points, hands and nested objects are formatted
 * first and embedded with raw, while plain values go through add.
 */
#include "screens_json.h"

#include "json.h"
#include "screens/OptionSetting.h"
#include "screens/StartMenu.h"
#include "screens/Tutorial.h"
#include "widgets/TestLayerMaskDrag.h"

namespace headless {
namespace {

std::string pointJson(eng::Vec2 p) {
    return "[" + jsonNumber(p.x) + "," + jsonNumber(p.y) + "]";
}

// The hand must not be null; tutorialJson passes both of the tutorial's hands without a test.
std::string handJson(const eng::Node* hand) {
    return JsonObject()
        .raw("position", pointJson(hand->position()))
        .add("scale", double(hand->scale()))
        .str();
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

std::string titleJson(eng::Scene* scene) {
    StartMenu* title = findLayer<StartMenu>(scene);
    if (!title) return "null";
    std::string buttons = "[";
    // This relies on the button types being consecutive numbers from kStage to kOption. A type
    // without a button is skipped, so a reader should go by an entry's "type" and not by its place
    // in the array.
    for (int type = StartMenuButton::kStage; type <= StartMenuButton::kOption; ++type) {
        StartMenuButton* b = title->buttonOfType(type);
        if (!b) continue;
        buttons += (buttons.size() > 1 ? "," : "") + JsonObject()
                                                         .add("type", b->type)
                                                         .add("angle", b->angle)
                                                         .add("zOrder", b->orderZ)
                                                         .add("scale", b->buttonScale)
                                                         .raw("position", pointJson(b->position()))
                                                         .str();
    }
    // The picture is looked up by tag on each call and may be missing, in which case titleY is
    // null.
    eng::Node* picture = title->childByTag(StartMenu::kTitleTag);
    return JsonObject()
        .add("frontType", title->frontType)
        .add("transitionState", title->transitionState)
        .add("spinning", title->spinning)
        .add("spinCount", title->spinCount)
        .add("spinSteps", title->spinSteps)
        .add("pendingAction", title->pendingAction)
        .raw("titleY", picture ? jsonNumber(picture->position().y) : "null")
        .raw("buttons", buttons + "]")
        .str();
}

std::string optionsJson(eng::Scene* scene) {
    OptionSetting* options = findLayer<OptionSetting>(scene);
    if (!options) return "null";
    // The flag list may not exist. Then flagListVisible is false and flagListOffset null; false
    // together with an offset means that the list exists but is hidden.
    TestLayerMaskDrag* list = options->flagList;
    std::string switches =
        JsonObject()
            .add("music", onOff(options->switchOn(OptionSetting::kMusicTag)))
            .add("effects", onOff(options->switchOn(OptionSetting::kEffectTag)))
            .add("vibration", onOff(options->switchOn(OptionSetting::kVibrationTag)))
            .str();
    // The panel and the nickname field are read without a test, so they have to exist for as long
    // as the layer is in the scene.
    return JsonObject()
        .add("slideState", options->slideState)
        .add("panelY", double(options->panel->position().y))
        .add("nickname", options->nicknameField->string())
        .add("country", options->shownCountry())
        .add("flagListVisible", list && list->isVisible())
        .raw("flagListOffset", list ? pointJson(list->getContentOffset()) : "null")
        .raw("switches", switches)
        .str();
}

std::string tutorialJson(eng::Scene* scene) {
    Tutorial* tutorial = findLayer<Tutorial>(scene);
    if (!tutorial) return "null";
    // A null name means no arrow is shown. It has to be tested before jsonString, since a
    // std::string cannot be made from a null pointer.
    const char* arrow = tutorial->visibleArrowName();
    return JsonObject()
        .add("tutorialStep", tutorial->tutorialStep)
        .add("movesLeft", tutorial->movesLeft)
        .add("mission", tutorial->missionLabel->string())
        .raw("arrow", arrow ? jsonString(arrow) : "null")
        .add("titleY", double(tutorial->tutorialTitle->position().y))
        .add("missionY", double(tutorial->missionLabel->position().y))
        .add("animTicks", tutorial->animTicks)
        .raw("leftHand", handJson(tutorial->leftHand))
        .raw("rightHand", handJson(tutorial->rightHand))
        .str();
}

}  // namespace headless
