/*
 * Passes text, backspace and composition input to the one attached delegate, showing each to the
 * input tap first; with no delegate attached, input is dropped before the tap sees it.
 */
#include "engine/ime.h"

#include "engine/input_tap.h"

namespace eng {

Ime& Ime::instance() {
    static Ime ime;
    return ime;
}

void Ime::attach(ImeDelegate* delegate) {
    if (attached_ == delegate) return;
    if (ImeDelegate* previous = attached_) {
        // Cleared before the callback, so a delegate that calls detach from imeDetached is not
        // notified twice.
        attached_ = nullptr;
        previous->imeDetached();
    }
    attached_ = delegate;
}

void Ime::detach(ImeDelegate* delegate) {
    if (attached_ != delegate || !delegate) return;
    attached_ = nullptr;
    delegate->imeDetached();
}

void Ime::insertText(const std::string& text) {
    if (!attached_) return;
    if (InputTap* tap = inputTap()) tap->text(text);
    attached_->insertText(text);
}

void Ime::deleteBackward() {
    if (!attached_) return;
    if (InputTap* tap = inputTap()) tap->deleteBackward();
    attached_->deleteBackward();
}

void Ime::setComposition(const std::string& text) {
    if (!attached_) return;
    if (InputTap* tap = inputTap()) tap->composition(text);
    attached_->setComposition(text);
}

}  // namespace eng
