/*
 * Answers the game's calls to its Java activity with the browser's own means. Constructing it
 * registers the handlers by name and signature and installs it as the Java runtime; a fetch or web
 * view then goes out to the page with its request id. The reply comes in through the exported C
 * functions at the end, waits in arrived_, and reaches URLDelegator from the next frame callback.
 */
#include "web_activity.h"

#include <climits>

#include "GameApplication.h"
#include "browser.h"
#include "engine/director.h"
#include "engine/log.h"
#include "online/URLDelegator.h"
#include "page_text.h"

namespace web {
namespace {

constexpr const char* kSimple = "()V";
WebActivity* g_current = nullptr;

int32_t intArg(const std::vector<JavaArgument>& args, size_t i) {
    return std::get<int32_t>(args[i]);
}

}  // namespace

WebActivity::WebActivity(PageRect toPage)
    : NativeActivity(GameApplication::kActivityClassName), toPage_(std::move(toPage)) {
    defineMethods();
    installJavaRuntime(this);
    g_current = this;
    // First of every frame's callbacks, after the frame's scene change.
    eng::Director::instance().scheduler().scheduleUpdate(this, INT_MIN, [this](float) { frame(); });
}

WebActivity::~WebActivity() {
    if (installedJavaRuntime() == this) installJavaRuntime(nullptr);
    // The scheduled callback captures `this`, so it has to go before the object does.
    eng::Director::instance().scheduler().unscheduleUpdate(this);
    g_current = nullptr;
}

WebActivity* WebActivity::current() {
    return g_current;
}

void WebActivity::defineMethods() {
    define("getDataFromURL", "(Ljava/lang/String;I)V", [](const auto& args) {
        int32_t id = intArg(args, 1);
        // The address is not logged: it holds the score server's.
        eng::log::linef("web activity: fetch for request %d", int(id));
        tp_js_fetch(std::get<std::string>(args[0]).c_str(), id);
    });
    define("addWebView", "(Ljava/lang/String;IIIII)V", [this](const auto& args) {
        // Left, top (from the top edge), width and height, in design units.
        float height = eng::Director::instance().designSize().height;
        float x = float(intArg(args, 1)), top = float(intArg(args, 2));
        float w = float(intArg(args, 3)), h = float(intArg(args, 4));
        int32_t id = intArg(args, 5);
        eng::log::linef("web activity: web view for request %d", int(id));
        // The game measures from the upper edge, the engine's rectangles from the lower: with a
        // design height of 320, top 40 and h 200 give y = 80.
        webViewRect_ = eng::Rect{x, height - top - h, w, h};
        // Noted so that frame() can tell this request's answer from a fetched one.
        webViews_.insert(id);
        eng::Rect page = toPage_(*webViewRect_);
        tp_js_web_view_open(std::get<std::string>(args[0]).c_str(), id, page.origin.x,
                            page.origin.y, page.size.width, page.size.height);
    });
    define("showWebView", kSimple, [](const auto&) { tp_js_web_view_show(1); });
    define("hideWebView", kSimple, [](const auto&) { tp_js_web_view_show(0); });
    define("deleteWebView", kSimple, [this](const auto&) {
        // With no rectangle, placeWebView() leaves the closed view alone when the canvas changes.
        webViewRect_.reset();
        tp_js_web_view_close();
    });
    define("myVibrate", kSimple, [](const auto&) { tp_js_vibrate(); });
    for (const char* name : {"showAdmob", "hideAdmob", "refreshAD", "showMoreApps", "showReview"})
        define(name, kSimple, [name](const auto&) { eng::log::linef("web activity: %s", name); });
}

void WebActivity::placeWebView() {
    if (!webViewRect_) return;
    eng::Rect page = toPage_(*webViewRect_);
    tp_js_web_view_place(page.origin.x, page.origin.y, page.size.width, page.size.height);
}

void WebActivity::answered(int32_t id, std::string text, bool webView) {
    // A web view hands back the page's answer, as a phone's does; empty when it failed.
    arrived_.emplace_back(id, webView ? hostcommon::pageAnswer(text) : std::move(text));
}

// The list is taken out whole before the loop, so an answer queued during it lands in an empty
// vector and cannot upset the iteration.
void WebActivity::frame() {
    // An answer may send the next request; its answer comes on a later frame.
    for (auto& [id, text] : std::exchange(arrived_, {})) {
        // erase gives 1 only for an id that addWebView noted, and drops it in the same step.
        if (webViews_.erase(id))
            URLDelegator::getInstance()->sendWebViewData(text, id);
        else
            URLDelegator::getInstance()->sendDataFromURL(text, id);
    }
}

}  // namespace web

extern "C" {

// A reply may come after the activity is gone; it is then dropped.
__attribute__((used)) void tp_web_fetched(int id, const char* body) {
    if (auto* activity = web::WebActivity::current()) activity->answered(id, body, false);
}

__attribute__((used)) void tp_web_view_loaded(int id, const char* page) {
    if (auto* activity = web::WebActivity::current()) activity->answered(id, page, true);
}
}
