/*
 * Delivers the back key to the registered delegates in the order they were added, after showing it
 * to the input tap.
 */
#include <algorithm>

#include "engine/input_tap.h"
#include "engine/keypad.h"

namespace eng {

void KeypadDispatcher::add(KeypadDelegate* delegate) {
    if (delegate && !has(delegate)) delegates_.push_back(delegate);
}

void KeypadDispatcher::remove(KeypadDelegate* delegate) {
    std::erase(delegates_, delegate);
}

bool KeypadDispatcher::has(const KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void KeypadDispatcher::dispatchBack() {
    if (InputTap* tap = inputTap()) tap->back();
    // Deliver to those registered when the key came, skipping any removed meanwhile.
    std::vector<KeypadDelegate*> snapshot = delegates_;
    for (KeypadDelegate* d : snapshot) {
        if (!has(d)) continue;
        // Holds the delegate's object, so one that unregisters and drops its last owner lives
        // until keyBackClicked returns.
        Ptr<Ref> keep(d->keypadDelegateObject());
        d->keyBackClicked();
    }
}

}  // namespace eng
