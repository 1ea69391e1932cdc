/*
 * Gives the finger at most one action a frame while choosing what to press. A tap goes down in one
 * frame and is lifted in the next, then a countdown holds back further taps. Once it runs out, an
 * alert is looked for first, then the title, then the lobby, and the first to claim the frame ends
 * the search.
 */
#include "menus.h"

#include "app/DBClass.h"
#include "engine/menu.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "screens/StartMenuButton.h"
#include "widgets/ExitQuestion.h"
#include "widgets/MyAlert.h"

namespace bot {
namespace {

// The centre of `node` on the screen, in design units.
eng::Vec2 screenCentre(const eng::Node& node) {
    eng::Size size = node.contentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

// The carousel slot a button stands in, counted clockwise from the front (0 front, 1 right,
// 2 back, 3 left).
int slotOf(int type, int frontType) {
    // The added 4 keeps a negative difference in range: type 1 with 3 in front gives -2, then 2,
    // the back.
    return ((type - frontType) % 4 + 4) % 4;
}

}  // namespace

MyAlert* alertOnScreen(eng::Node* node) {
    if (auto* alert = dynamic_cast<MyAlert*>(node)) return alert;
    for (const auto& child : node->children())
        if (MyAlert* found = alertOnScreen(child.get())) return found;
    return nullptr;
}

bool exitQuestionOpen(eng::Scene* scene) {
    MyAlert* alert = scene ? alertOnScreen(scene) : nullptr;
    return alert && alert->tag() == ExitQuestion::kAlertTag;
}

void MenuPresser::tap(eng::Vec2 at, int settle) {
    finger_.down(at);
    // The countdown starts after the lift, since the frame that lifts returns before reaching it.
    quietFrames_ = settle;
}

bool MenuPresser::beforeFrame(eng::Scene* scene) {
    if (finger_.isDown()) {
        finger_.up();
        return true;
    }
    if (quietFrames_ > 0) {
        --quietFrames_;
        return true;
    }
    if (!scene) return false;
    return pressAlert(scene) || pressTitle(scene) || pressLobby(scene);
}

bool MenuPresser::pressAlert(eng::Scene* scene) {
    MyAlert* alert = alertOnScreen(scene);
    // An alert without buttons does not claim the frame, so the title and lobby are still tried.
    if (!alert || alert->buttons.empty()) return false;
    tap(screenCentre(*alert->buttons.front()));
    return true;
}

bool MenuPresser::pressTitle(eng::Scene* scene) {
    auto* title = scene->firstChildOfType<StartMenu>();
    if (!title) return false;
    // Claims the frame without a tap while the carousel cannot take one.
    if (title->spinning || title->transitionState != StartMenu::kIdle || !title->isTouchEnabled())
        return true;
    int wanted = DBClass::sharedInstance()->playMode == 2 ? 2 : 1;
    const char* name = wanted == 2 ? "unlimited" : "stage";
    auto found = title->buttonsByName.find(name);
    if (found == title->buttonsByName.end()) return true;
    int slot = slotOf(wanted, title->frontType);
    StartMenuButton* target = found->second.get();
    // The back button stands inside the front one's tap square, so a button at the back comes
    // forward in two quarter turns through the right slot.
    if (slot == 2) {
        // With type 4 in front and 2 wanted, type 1 stands in slot 1 and is tapped; a later frame
        // works the slots out afresh.
        for (const auto& [key, button] : title->buttonsByName)
            if (slotOf(button->type, title->frontType) == 1) target = button.get();
    }
    // The carousel point is in the parent's coordinates, hence the conversion through the parent.
    eng::Node* parent = target->parent();
    tap(parent ? parent->convertToWorldSpace(target->carouselPoint) : target->carouselPoint);
    return true;
}

bool MenuPresser::pressLobby(eng::Scene* scene) {
    auto* lobby = scene->firstChildOfType<SpaceStation>();
    if (!lobby) return false;
    if (lobby->stationState != SpaceStation::kChoosing || !lobby->startMenu) return true;
    eng::Node* start = lobby->startMenu->childByTag(SpaceStation::kStartTag);
    if (!start) return true;
    tap(screenCentre(*start), kRetryFrames);
    return true;
}

}  // namespace bot
