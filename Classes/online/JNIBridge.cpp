/*
 * Looks up the activity's methods by name and signature on the installed runtime and calls them on
 * the activity object bound by setJNI. A call that expects an answer first registers its receiver
 * with URLDelegator and passes the resulting number as the last argument, so that the answer can
 * be matched to the receiver. setJNI must run first, since the lookups use the class name it
 * stores.
 */
#include "online/JNIBridge.h"

#include <utility>

#include "engine/director.h"
#include "engine/log.h"

namespace {

// Where the activity places its web view; the numbers mean nothing on this side.
const std::vector<JavaArgument> kWebViewPlacement = {12, 50, 170, 225};

JNIBridge* theBridge = nullptr;

}  // namespace

JNIBridge* JNIBridge::getInstance() {
    if (!theBridge) theBridge = new JNIBridge();
    return theBridge;
}

void JNIBridge::purgeInstance() {
    delete std::exchange(theBridge, nullptr);
}

JNIBridge::~JNIBridge() {
    // Pending failures are scheduled with this bridge as their owner, so they are cancelled along
    // with it. The test avoids asking for a director that does not exist.
    if (eng::Director::exists()) eng::Director::instance().scheduler().unscheduleAll(this);
}

std::unique_ptr<JavaMethod> JNIBridge::findMethod(const std::string& method,
                                                  const std::string& signature) const {
    // The result is null both without a runtime and after a failed lookup, so callers need a
    // single test.
    JavaRuntime* runtime = installedJavaRuntime();
    if (!runtime) return nullptr;
    return runtime->findMethod(className, method, signature);
}

void JNIBridge::setJNI(const std::string& name) {
    className = name;
    JavaRuntime* runtime = installedJavaRuntime();
    if (!runtime) return;
    lookupInfo = runtime->findStaticMethod(className, "getActivity", "()Ljava/lang/Object;");
    if (!lookupInfo) return;
    activity = lookupInfo->callStaticObject();
    lookupInfo.reset();
    if (!activity)
        eng::log::line("java activity not bound: " + className + ".getActivity gave no object");
}

void JNIBridge::callJava_simple(const std::string& method) {
    eng::log::linef("callJava_simple : %s", method.c_str());
    if (auto found = findMethod(method, "()V")) found->callVoid(activity, {});
}

void JNIBridge::callJava_getDataFromURL(const std::string& url, eng::Ref* target,
                                        AnswerCallback callback) {
    sendRequest("getDataFromURL", "(Ljava/lang/String;I)V", url, {}, {target, callback}, false);
}

void JNIBridge::callJava_addWebView(const std::string& url, eng::Ref* target,
                                    AnswerCallback callback) {
    sendRequest("addWebView", "(Ljava/lang/String;IIIII)V", url, kWebViewPlacement,
                {target, callback}, true);
}

void JNIBridge::sendRequest(const std::string& method, const std::string& signature,
                            const std::string& url, const std::vector<JavaArgument>& placement,
                            const URLDelegator::DeleSel& receiver, bool webView) {
    auto found = findMethod(method, signature);
    if (!found) return;
    // Registering waits until the method is found, so a missing method leaves no entry behind. It
    // must precede the call, which carries the number.
    int32_t id = URLDelegator::getInstance()->addRequest(receiver);
    if (!activity) {
        failOnNextFrame(id, webView);
        return;
    }
    // The order follows the signature: addWebView gets the url, the four placement numbers and the
    // request number, matching one String and IIIII. getDataFromURL has no placement and gets just
    // the url and the number.
    std::vector<JavaArgument> args{url};
    args.insert(args.end(), placement.begin(), placement.end());
    args.emplace_back(id);
    found->callVoid(activity, args);
}

void JNIBridge::failOnNextFrame(int32_t requestId, bool webView) {
    eng::log::linef("java call dropped: no activity object; request %d fails on the next frame",
                    requestId);
    // Only the number and the kind are captured, not the receiver, which is left to the registry
    // to find when the frame comes.
    auto answerEmpty = [requestId, webView](float) {
        URLDelegator* registry = URLDelegator::getInstance();
        if (webView)
            registry->sendWebViewData("", requestId);
        else
            registry->sendDataFromURL("", requestId);
    };
    // The number in the key keeps requests dropped during the same frame apart.
    eng::Director::instance().scheduler().schedule(
        this, "unbound request " + std::to_string(requestId), answerEmpty, 0, 0);
}
