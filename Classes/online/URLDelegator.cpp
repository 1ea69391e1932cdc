/*
 * Matches answers coming back from the activity to the objects that asked for them. A sender
 * registers a receiver and gets an id; the answer arrives with that id, and deliver removes the
 * entry and calls the receiver. Receivers are plain pointers, so they must withdraw before they
 * die. Web view answers also update the view's visibility, and the banner is switched by the
 * current scene.
 */
#include "online/URLDelegator.h"

#include <utility>

#include "app/DBClass.h"
#include "engine/log.h"
#include "online/JNIBridge.h"

namespace {

// The lobby's state while it shows the server's page in the web view.
constexpr int kLobbyWebViewState = 9;
constexpr int kSceneLobby = 2;
constexpr int kScenePlay = 3;

URLDelegator* theRegistry = nullptr;

}  // namespace

URLDelegator* URLDelegator::getInstance() {
    // Not destroyed at exit: receivers may still withdraw while static objects are torn down.
    if (!theRegistry) theRegistry = new URLDelegator();
    return theRegistry;
}

void URLDelegator::purgeInstance() {
    // Clears the pointer before the destructor runs; with no registry yet, this does nothing.
    delete std::exchange(theRegistry, nullptr);
}

int32_t URLDelegator::addRequest(const DeleSel& receiver) {
    // Counting up first makes 1 the first id, so 0 is never given out.
    ++lastRequestId;
    pendingRequests[lastRequestId] = receiver;
    return lastRequestId;
}

URLDelegator::DeleSel URLDelegator::getDeleSel(int32_t requestId) {
    auto it = pendingRequests.find(requestId);
    if (it == pendingRequests.end()) {
        eng::log::line("not found!!!");
        return {};
    }
    return it->second;
}

void URLDelegator::withdrawTarget(const eng::Ref* target) {
    std::erase_if(pendingRequests,
                  [target](const auto& entry) { return entry.second.target == target; });
    // Relays are told even when nothing was pending here, since they may hold the receiver on
    // their own account. A relay must not add or remove relays during this call, because that
    // would upset the loop.
    for (AnswerRelay* relay : relays) relay->withdrawReceiver(target);
}

void URLDelegator::sendDataFromURL(const std::string& data, int32_t requestId) {
    deliver(data, requestId, false);
}

void URLDelegator::sendWebViewData(const std::string& data, int32_t requestId) {
    deliver(data, requestId, true);
}

void URLDelegator::deliver(const std::string& data, int32_t requestId, bool webView) {
    DeleSel receiver = getDeleSel(requestId);
    // The entry is removed before the callback runs, and the receiver is a copy. The callback can
    // therefore send new requests or withdraw itself, and a second answer with the same id finds
    // nothing.
    pendingRequests.erase(requestId);
    if (webView) eng::log::line("received WebView");
    if (!receiver.empty()) {
        if (webView) eng::log::line("throwable");
        (receiver.target->*receiver.callback)(data);
    }
    // Comes after the callback, so a lobby state changed there already counts. It runs even when
    // no receiver was found.
    if (webView) initWebViewVisible();
}

void URLDelegator::initWebViewVisible() {
    if (DBClass::sharedInstance()->lobbyState == kLobbyWebViewState) {
        eng::log::line("showWebView");
        JNIBridge::getInstance()->callJava_simple("showWebView");
    } else {
        eng::log::line("hideWebView");
        JNIBridge::getInstance()->callJava_simple("hideWebView");
    }
}

void URLDelegator::refreshAD() {
    int scene = DBClass::sharedInstance()->currentScene;
    if (scene == kSceneLobby || scene == kScenePlay) {
        JNIBridge::getInstance()->callJava_simple("showAdmob");
    } else {
        JNIBridge::getInstance()->callJava_simple("hideAdmob");
    }
}
