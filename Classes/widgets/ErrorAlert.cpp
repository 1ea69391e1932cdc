/*
 * Builds an alert with one button, so index 0 exists, and adds it to the layer, whose child list
 * keeps it alive behind the returned raw pointer.
 */
#include "widgets/ErrorAlert.h"

MyAlert* ErrorAlert::show(eng::Node* layer, eng::Ref* target, AlertCallback alertFunc,
                          const char* message) {
    auto alert = MyAlert::create("error", {200, 100}, message, 1);
    alert->setDelegateAlert(target, alertFunc);
    alert->getButton(0)->setText("ok");
    layer->addChild(alert.get(), kAlertZ);
    return alert.get();
}
