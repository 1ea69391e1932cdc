#pragma once

#include "engine/node.h"
#include "widgets/MyAlert.h"
#include "widgets/MyButton.h"

// The back-key question every scene asks: "Exit?", with "cancle" and "ok". Each scene keeps its
// own backKeyArmed flag (true when the scene is built), so only one question is open at a time.
class ExitQuestion {
  public:
    static constexpr int kAlertTag = 999;
    static constexpr int kCancelTag = 998;
    static constexpr int kOkTag = 999;
    static constexpr int kAlertZ = 9999;

    ExitQuestion() = delete;

    // The back key: unless a question is open (backKeyArmed false), disarms the back key and
    // adds the question to `layer`, answering to `alertFunc` of `layer`. Returns the alert, or
    // none when the back key was not armed.
    template <class T>
    static MyAlert* ask(T* layer, bool& backKeyArmed, void (T::*alertFunc)(MyButton*)) {
        return ask(layer, layer, alertCallback(alertFunc), backKeyArmed);
    }
    static MyAlert* ask(eng::Node* layer, eng::Ref* target, AlertCallback alertFunc,
                        bool& backKeyArmed);

    // How every alertFunc begins: "ok" ends the application, "cancle" arms the back key again.
    // True when `button` was one of them; the scene handles every other answer itself.
    static bool handleAnswer(const MyButton* button, bool& backKeyArmed);
};
