/*
 * Plays the Java side for the tests: the activity turns each call from the bridge into a text, and
 * the receiver collects the answers.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "online/JNIBridge.h"
#include "online/NativeActivity.h"

namespace online_test {

constexpr const char* kActivityClass = "com.brenvik.Tumbleport.VexActivityBase";

// The activity with every method the game calls, each call recorded as "name(arg,arg,...)".
class RecordingActivity : public NativeActivity {
  public:
    RecordingActivity() : NativeActivity(kActivityClass) {
        for (const char* name :
             {"showWebView", "hideWebView", "deleteWebView", "showAdmob", "hideAdmob", "refreshAD",
              "showMoreApps", "showReview", "myVibrate"})
            record(name, "()V");
        record("getDataFromURL", "(Ljava/lang/String;I)V");
        record("addWebView", "(Ljava/lang/String;IIIII)V");
        installJavaRuntime(this);
    }
    // Clears the installed runtime whichever it is, so two recording activities must not overlap
    // in lifetime.
    ~RecordingActivity() override { installJavaRuntime(nullptr); }

    std::vector<std::string> calls;

  private:
    void record(const std::string& name, const std::string& signature) {
        // The name is captured by value because the parameter is gone when the call comes.
        // Capturing this is fine while the activity owns its methods.
        define(name, signature, [this, name](const std::vector<JavaArgument>& args) {
            std::string call = name + "(";
            for (size_t i = 0; i < args.size(); ++i) {
                if (i) call += ",";
                // An argument that is not a string is read as an int32_t; std::get throws if it is
                // neither.
                if (auto* text = std::get_if<std::string>(&args[i]))
                    call += *text;
                else
                    call += std::to_string(std::get<int32_t>(args[i]));
            }
            calls.push_back(call + ")");
        });
    }
};

// An object that waits for answers, and withdraws its requests when it dies.
class Receiver : public eng::Ref {
  public:
    void receive(std::string text) { answers.push_back(std::move(text)); }
    std::vector<std::string> answers;
    // Declared last and so destroyed first, while answers still exists.
    AnswerGuard answerGuard{this};
};

}  // namespace online_test
