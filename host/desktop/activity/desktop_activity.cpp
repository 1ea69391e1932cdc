#include "desktop_activity.h"

#include <climits>

#include "GameApplication.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/store.h"
#include "online/URLDelegator.h"
#include "page_text.h"

namespace desktop {
namespace {

constexpr const char* kSimple = "()V";
constexpr const char* kGetDataFromURL = "(Ljava/lang/String;I)V";
constexpr const char* kAddWebView = "(Ljava/lang/String;IIIII)V";

// `i` must lie inside `args`, as it is not checked here; an argument of another type makes
// std::get throw.
int32_t intArg(const std::vector<JavaArgument>& args, size_t i) {
    return std::get<int32_t>(args[i]);
}

}  // namespace

DesktopActivity::DesktopActivity(std::chrono::milliseconds fetchTimeout)
    : NativeActivity(GameApplication::kActivityClassName), fetcher_(fetchTimeout) {
    defineMethods();
    installJavaRuntime(this);
    // First of every frame's callbacks, after the frame's scene change.
    eng::Director::instance().scheduler().scheduleUpdate(this, INT_MIN, [this](float) { frame(); });
}

DesktopActivity::~DesktopActivity() {
    // A runtime installed by someone else in the meantime stays in place.
    if (installedJavaRuntime() == this) installJavaRuntime(nullptr);
    eng::Director::instance().scheduler().unscheduleUpdate(this);
}

void DesktopActivity::defineMethods() {
    define("getDataFromURL", kGetDataFromURL, [this](const auto& args) { fetch(args, false); });
    define("addWebView", kAddWebView, [this](const auto& args) {
        // Left, top (from the top edge), width and height, in design units.
        float height = eng::Director::instance().designSize().height;
        float x = float(intArg(args, 1)), top = float(intArg(args, 2));
        float w = float(intArg(args, 3)), h = float(intArg(args, 4));
        overlay_.openWebView({x, height - top - h, w, h});
        fetch(args, true);
    });
    define("showWebView", kSimple, [this](const auto&) { overlay_.setWebViewVisible(true); });
    define("hideWebView", kSimple, [this](const auto&) { overlay_.setWebViewVisible(false); });
    define("deleteWebView", kSimple, [this](const auto&) { overlay_.closeWebView(); });
    define("showAdmob", kSimple, [this](const auto&) { banner("showAdmob", true); });
    define("hideAdmob", kSimple, [this](const auto&) { banner("hideAdmob", false); });
    define("myVibrate", kSimple, [this](const auto&) { overlay_.shake(); });
    const std::pair<const char*, const char*> notices[] = {
        {"showMoreApps", "More apps: not available on the desktop"},
        {"showReview", "Reviews: not available on the desktop"},
    };
    for (const auto& [name, notice] : notices) {
        define(name, kSimple, [this, name, notice](const auto&) {
            eng::log::linef("desktop activity: %s", name);
            overlay_.showNotice(notice);
        });
    }
    // An advertising call: drawn only where the placeholder banner is asked for.
    define("refreshAD", kSimple, [this](const auto&) {
        eng::log::line("desktop activity: refreshAD");
        if (adSlot_) overlay_.showNotice("Advertisement refreshed");
    });
}

void DesktopActivity::banner(const char* method, bool visible) {
    eng::log::linef("desktop activity: %s", method);
    // adSlot_ is read only when a call comes in, so switching the slot changes nothing on screen
    // until the next banner call.
    overlay_.setBannerVisible(visible && adSlot_);
}

void DesktopActivity::fetch(const std::vector<JavaArgument>& args, bool webView) {
    // The id is the last argument in both signatures: index 1 for getDataFromURL, index 5 for
    // addWebView.
    int32_t requestId = intArg(args, args.size() - 1);
    // The address is not logged: it holds the score server's.
    eng::log::linef("desktop activity: %s for request %d", webView ? "web view" : "fetch",
                    int(requestId));
    const std::string& url = std::get<std::string>(args[0]);
    uint64_t ticket = fetcher_.fetch(url);
    requests_[ticket] = {requestId, webView, url};
    if (webView) webViewTicket_ = ticket;
}

// Searches the values, since the map is keyed by ticket. If several waiting requests share an id,
// the lowest ticket wins, which is the one started first. The pointer is good only until frame()
// erases that entry.
const DesktopActivity::Request* DesktopActivity::request(int32_t requestId) const {
    for (const auto& [ticket, request] : requests_)
        if (request.requestId == requestId) return &request;
    return nullptr;
}

void DesktopActivity::frame() {
    for (auto& result : fetcher_.takeResults()) {
        auto it = requests_.find(result.ticket);
        if (it == requests_.end()) continue;
        Request request = it->second;
        requests_.erase(it);
        // Only the panel open now shows a page; an older one's answer still goes to the game.
        if (request.webView && result.ticket == webViewTicket_)
            overlay_.setWebViewPage(result.body);
        // A web view hands back the page's answer, as a phone's does; empty when it failed.
        std::string answer = request.webView ? hostcommon::pageAnswer(result.body) : result.body;
        if (answerObserver_) answerObserver_(request.requestId, answer);
        if (request.webView)
            URLDelegator::getInstance()->sendWebViewData(answer, request.requestId);
        else
            URLDelegator::getInstance()->sendDataFromURL(answer, request.requestId);
    }
    // The store's lost saves, each told once over the game.
    std::vector<std::string> problems = eng::KeyValueStore::instance().saveProblems();
    for (; saveProblemsShown_ < problems.size(); ++saveProblemsShown_)
        overlay_.showSaveProblem(problems[saveProblemsShown_]);
    overlay_.frame();
}

}  // namespace desktop
