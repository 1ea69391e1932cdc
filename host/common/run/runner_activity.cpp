/*
 * Stands in for the game's Java activity: each offered method records its call as JSON, and the
 * two that ask for a URL also note the request under its id. With a fetcher, the URL is fetched at
 * once and deliverFetches() hands the answer to URLDelegator from a scheduled update. requests_
 * holds what is still unanswered, while fetches_ links a fetcher ticket to its request id.
 */
#include "runner_activity.h"

#include <chrono>
#include <climits>
#include <thread>

#include "GameApplication.h"
#include "engine/director.h"
#include "json.h"
#include "online/URLDelegator.h"
#include "page_text.h"
#include "url_fetcher.h"

namespace headless {

RunnerActivity::RunnerActivity(bool fetchFromServer)
    : NativeActivity(GameApplication::kActivityClassName) {
    for (const char* name : {"showWebView", "hideWebView", "deleteWebView", "showAdmob",
                             "hideAdmob", "refreshAD", "showMoreApps", "showReview", "myVibrate"})
        offer(name, "()V");
    offer("getDataFromURL", "(Ljava/lang/String;I)V");
    offer("addWebView", "(Ljava/lang/String;IIIII)V");
    installJavaRuntime(this);
    if (fetchFromServer) {
        fetcher_ = std::make_unique<hostcommon::UrlFetcher>();
        // First of every frame's callbacks, after the frame's scene change.
        eng::Director::instance().scheduler().scheduleUpdate(this, INT_MIN,
                                                             [this](float) { deliverFetches(); });
    }
}

RunnerActivity::~RunnerActivity() {
    // The scheduled lambda holds `this`, so it must go before the object does; the test mirrors
    // the constructor, which schedules only with a fetcher.
    if (fetcher_) eng::Director::instance().scheduler().unscheduleUpdate(this);
    installJavaRuntime(nullptr);
}

void RunnerActivity::offer(const std::string& name, const std::string& signature) {
    define(name, signature, [this, name](const std::vector<JavaArgument>& args) {
        std::string list = "[";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) list += ",";
            // An argument that is not text must be an int32_t, as std::get throws for another
            // type. The arguments "u" and 7 give the list ["u",7].
            if (auto* text = std::get_if<std::string>(&args[i]))
                list += jsonString(*text);
            else
                list += std::to_string(std::get<int32_t>(args[i]));
        }
        calls_.push_back(JsonObject().add("method", name).raw("args", list + "]").str());
        // The request id is the last argument of both asking methods, the URL the first.
        bool asks = name == "getDataFromURL" || name == "addWebView";
        if (asks && !args.empty())
            if (auto* url = std::get_if<std::string>(&args.front()))
                if (auto* id = std::get_if<int32_t>(&args.back())) {
                    requests_[*id] = {*url, name == "addWebView"};
                    if (fetcher_) fetches_[fetcher_->fetch(*url)] = *id;
                }
    });
}

void RunnerActivity::deliverFetches() {
    // Answers may send the next request; it is fetched now and answered on the next frame.
    std::map<uint64_t, int32_t> waiting = std::exchange(fetches_, {});
    std::map<uint64_t, std::string> bodies;
    // Blocks the frame until each waiting ticket has a result, so network speed cannot change the
    // frame an answer arrives in. The fetcher must therefore report failed fetches too, or this
    // loop would not end.
    while (bodies.size() < waiting.size()) {
        for (auto& result : fetcher_->takeResults()) bodies[result.ticket] = std::move(result.body);
        if (bodies.size() < waiting.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Goes by ascending ticket, whatever order the results arrived in.
    for (const auto& [ticket, id] : waiting) {
        const std::string& body = bodies[ticket];
        // Read before forget() erases the entry. Forgetting comes before the answer is sent, so a
        // new request the game makes under the same id while handling it is kept.
        bool webView = requests_[id].webView;
        forget(id);
        if (webView)
            URLDelegator::getInstance()->sendWebViewData(hostcommon::pageAnswer(body), id);
        else
            URLDelegator::getInstance()->sendDataFromURL(body, id);
    }
}

std::string RunnerActivity::takeCallsJson() {
    std::string json = "[";
    // The entries are already JSON objects, so they are joined as they are; with no calls the
    // result is "[]".
    for (size_t i = 0; i < calls_.size(); ++i) json += (i ? "," : "") + calls_[i];
    calls_.clear();
    return json + "]";
}

const RunnerActivity::Request* RunnerActivity::request(int32_t id) const {
    auto it = requests_.find(id);
    return it == requests_.end() ? nullptr : &it->second;
}

}  // namespace headless
