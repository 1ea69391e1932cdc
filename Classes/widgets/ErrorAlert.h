#pragma once

#include "engine/node.h"
#include "widgets/MyAlert.h"
#include "widgets/MyButton.h"

// The one-button error alerts of the screens: title "error", the message in a 200 x 100 box and
// an "ok" button. The caller tags the alert and the button when the answer matters.
class ErrorAlert {
  public:
    static constexpr int kAlertZ = 9999;

    ErrorAlert() = delete;

    // Adds the alert to `layer`, answering to `alertFunc` of `layer`.
    template <class T>
    static MyAlert* show(T* layer, const char* message, void (T::*alertFunc)(MyButton*)) {
        return show(layer, layer, alertCallback(alertFunc), message);
    }
    static MyAlert* show(eng::Node* layer, eng::Ref* target, AlertCallback alertFunc,
                         const char* message);
};
