/*
 * Asks whether to leave the application and settles the answer by the button's tag. Both steps
 * share the scene's backKeyArmed flag by reference: asking clears it, and only the cancel answer
 * sets it again.
 */
#include "widgets/ExitQuestion.h"

#include "engine/director.h"

MyAlert* ExitQuestion::ask(eng::Node* layer, eng::Ref* target, AlertCallback alertFunc,
                           bool& backKeyArmed) {
    if (!backKeyArmed) return nullptr;
    backKeyArmed = false;
    auto alert = MyAlert::create("Exit", {200, 100}, "Exit?", 2);
    alert->setDelegateAlert(target, alertFunc);
    alert->setTag(kAlertTag);
    MyButton* cancel = alert->getButton(0);
    cancel->setText("cancle");
    cancel->setTag(kCancelTag);
    MyButton* ok = alert->getButton(1);
    ok->setText("ok");
    ok->setTag(kOkTag);
    layer->addChild(alert.get(), kAlertZ);
    return alert.get();
}

bool ExitQuestion::handleAnswer(const MyButton* button, bool& backKeyArmed) {
    switch (button->tag()) {
        // The alert's own tag is also 999, but this switch reads the button's tag, so the two do
        // not mix.
        case kOkTag:
            eng::Director::instance().end();
            return true;
        case kCancelTag:
            backKeyArmed = true;
            return true;
        default:
            return false;
    }
}
