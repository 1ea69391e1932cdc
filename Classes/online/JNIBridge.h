#pragma once

#include <memory>
#include <string>

#include "online/JavaRuntime.h"
#include "online/URLDelegator.h"

// The one gateway to the application's activity: binds it at start-up and calls its methods by
// name and JNI signature through the installed Java runtime.
class JNIBridge {
  public:
    static JNIBridge* getInstance();
    // Destroys the bridge with the activity it holds and the failed requests it has yet to
    // answer; the next getInstance() makes an unbound one. Between test cases.
    static void purgeInstance();

    // Binds the activity of class `name` (dotted) through its static "getActivity".
    void setJNI(const std::string& name);
    // Calls the activity's method `method` with signature "()V".
    void callJava_simple(const std::string& method);
    // Asks the activity to fetch `url`; the answer text goes to `callback` of `target`. Nothing
    // is registered when the activity has no such method. Without an activity object the request
    // fails: the empty text is the answer, on the next frame.
    void callJava_getDataFromURL(const std::string& url, eng::Ref* target, AnswerCallback callback);
    // Opens `url` in the activity's web view; its answer text goes to `callback` of `target`.
    void callJava_addWebView(const std::string& url, eng::Ref* target, AnswerCallback callback);

    template <class T>
    void callJava_getDataFromURL(const std::string& url, T* target,
                                 void (T::*callback)(std::string)) {
        callJava_getDataFromURL(url, static_cast<eng::Ref*>(target), answerCallback(callback));
    }
    template <class T>
    void callJava_addWebView(const std::string& url, T* target, void (T::*callback)(std::string)) {
        callJava_addWebView(url, static_cast<eng::Ref*>(target), answerCallback(callback));
    }

    const std::string& activityClassName() const { return className; }
    bool hasActivity() const { return activity != nullptr; }

  private:
    JNIBridge() = default;
    ~JNIBridge();
    void sendRequest(const std::string& method, const std::string& signature,
                     const std::string& url, const std::vector<JavaArgument>& placement,
                     const URLDelegator::DeleSel& receiver, bool webView);
    // Nothing can answer a request while no activity object is bound: it is answered with the
    // empty text (a failed request) through the registry on the next frame.
    void failOnNextFrame(int32_t requestId, bool webView);
    std::unique_ptr<JavaMethod> findMethod(const std::string& method,
                                           const std::string& signature) const;

    std::unique_ptr<JavaMethod> lookupInfo;  // the static lookup of setJNI, released after use
    JavaObject activity;
    std::string className;
};
