/*
 * Stands in for the game's Java activity. The constructor defines the methods and installs the
 * object as the Java runtime; each call from the game then lands in the function made by offer(),
 * which records it as JSON and, for the two asking methods, keeps the URL under the request id.
 * Dumps drain the calls, but the requests stay for request() to find.
 */
#include "runner_activity.h"

#include "app/GameApplication.h"
#include "json.h"

namespace headless {

RunnerActivity::RunnerActivity() : NativeActivity(GameApplication::kActivityClassName) {
    for (const char* name : {"showWebView", "hideWebView", "deleteWebView", "showAdmob",
                             "hideAdmob", "refreshAD", "showMoreApps", "showReview", "myVibrate"})
        offer(name, "()V");
    offer("getDataFromURL", "(Ljava/lang/String;I)V");
    offer("addWebView", "(Ljava/lang/String;IIIII)V");
    installJavaRuntime(this);
}

RunnerActivity::~RunnerActivity() {
    installJavaRuntime(nullptr);
}

// `name` is captured by value, since the function outlives the caller's string. Arguments must be
// strings or int32_t: std::get throws on another kind.
void RunnerActivity::offer(const std::string& name, const std::string& signature) {
    define(name, signature, [this, name](const std::vector<JavaArgument>& args) {
        std::string list = "[";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) list += ",";
            if (auto* text = std::get_if<std::string>(&args[i]))
                list += jsonString(*text);
            else
                list += std::to_string(std::get<int32_t>(args[i]));
        }
        calls_.push_back(JsonObject().add("method", name).raw("args", list + "]").str());
        // The request id is the last argument of both asking methods, the URL the first.
        bool asks = name == "getDataFromURL" || name == "addWebView";
        // A reused id overwrites the earlier request.
        if (asks && !args.empty())
            if (auto* url = std::get_if<std::string>(&args.front()))
                if (auto* id = std::get_if<int32_t>(&args.back()))
                    requests_[*id] = {*url, name == "addWebView"};
    });
}

std::string RunnerActivity::takeCallsJson() {
    std::string json = "[";
    for (size_t i = 0; i < calls_.size(); ++i) json += (i ? "," : "") + calls_[i];
    calls_.clear();
    return json + "]";
}

// The pointer leads into the map and holds until that entry is erased; adding others doesn't move
// it.
const RunnerActivity::Request* RunnerActivity::request(int32_t id) const {
    auto it = requests_.find(id);
    return it == requests_.end() ? nullptr : &it->second;
}

}  // namespace headless
