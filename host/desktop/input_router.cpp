/*
 * Sorts SDL events by kind and passes them on as engine touches, wheel turns, text, back presses
 * or game commands, with controllers getting the first look. Touches are dispatched straight from
 * the event, whereas swipes from keys and controllers wait in swipes_ and play out in
 * beforeStep(), ahead of each logic step. Whether a text field has the keyboard decides how a key
 * is read, and syncTextInput() brings SDL's text input in line with it. Pointer positions go
 * through the mapping, so setMapping() has to keep up with the window.
 */
#include "input_router.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/ime.h"
#include "engine/text_field.h"
#include "session_recorder.h"

namespace desktop {
namespace {

void send(eng::TouchPhase phase, eng::Touch* touch) {
    eng::Director::instance().touchDispatcher().dispatch(phase, {touch});
}

bool keyboardAttached() {
    return eng::Ime::instance().isKeyboardShown();
}

}  // namespace

InputRouter::InputRouter() : game_(swipes_, SessionRecorder::note) {
    // The lambdas hold this, so a router must stay at one address once built.
    controllers_.setActions({
        [this](eng::Vec2 unit) { game_.direction(unit); },
        [this] { game_.confirm(); },
        [] { eng::Director::instance().keypadDispatcher().dispatchBack(); },
        [this] { game_.togglePause(); },
    });
}

bool InputRouter::handle(const SDL_Event& event) {
    if (controllers_.handle(event)) return true;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(event.button);
            return true;
        case SDL_MOUSEMOTION:
            mouseMotion(event.motion);
            return true;
        case SDL_MOUSEWHEEL:
            mouseWheel(event.wheel);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(event.tfinger);
            return true;
        case SDL_KEYDOWN:
            keyDown(event.key);
            return true;
        case SDL_KEYUP:
            return true;
        case SDL_TEXTINPUT:
            if (keyboardAttached()) eng::Ime::instance().insertText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            // What the input method is composing shows in the field; the result arrives as
            // SDL_TEXTINPUT.
            if (keyboardAttached()) eng::Ime::instance().setComposition(event.edit.text);
            return true;
        default:
            return false;
    }
}

void InputRouter::mouseButton(const SDL_MouseButtonEvent& e) {
    // Touch screens are handled as fingers; their emulated mouse is ignored.
    if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
    eng::Vec2 view = mapping_.windowToView({float(e.x), float(e.y)});
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A second press while one is held is dropped, so touch 0 does not begin twice.
        if (mouse_) return;
        mouse_ = eng::make<eng::Touch>(0);
        mouse_->begin(view);
        send(eng::TouchPhase::Began, mouse_.get());
    } else if (mouse_) {
        // mouse_ is emptied before the dispatch, so a handler that leads to cancelTouches() cannot
        // end the same touch twice.
        eng::Ptr<eng::Touch> touch = std::move(mouse_);
        mouse_ = nullptr;
        touch->moveTo(view);
        send(eng::TouchPhase::Ended, touch.get());
    }
}

void InputRouter::mouseMotion(const SDL_MouseMotionEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID || !mouse_) return;
    mouse_->moveTo(mapping_.windowToView({float(e.x), float(e.y)}));
    send(eng::TouchPhase::Moved, mouse_.get());
}

void InputRouter::mouseWheel(const SDL_MouseWheelEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    eng::Director& director = eng::Director::instance();
    eng::WheelEvent turn;
    turn.location =
        director.viewToDesign(mapping_.windowToView({float(e.mouseX), float(e.mouseY)}));
    // As reported, so a system set to natural scrolling (reported flipped) keeps its sense;
    // the precise values carry the fractions of a touch pad's scroll.
    turn.delta = {e.preciseX, e.preciseY};
    director.wheelDispatcher().dispatch(turn);
}

// Finds the lowest number from 1 that no finger holds; 0 is the mouse. With touches 1 and 3 down,
// the next finger gets 2.
int InputRouter::freeFingerId() const {
    for (int id = 1;; ++id) {
        bool taken = false;
        for (const auto& [finger, touch] : fingers_) taken = taken || touch->id() == id;
        if (!taken) return id;
    }
}

void InputRouter::finger(const SDL_TouchFingerEvent& e) {
    eng::Vec2 view = mapping_.normalizedToView({e.x, e.y});
    auto it = fingers_.find(e.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return;
        auto touch = eng::make<eng::Touch>(freeFingerId());
        touch->begin(view);
        fingers_[e.fingerId] = touch;
        send(eng::TouchPhase::Began, touch.get());
        return;
    }
    // A finger whose touch cancelTouches() has ended may still send motion and up events, which
    // stop here.
    if (it == fingers_.end()) return;
    // This reference keeps the touch alive once its map entry is erased below.
    eng::Ptr<eng::Touch> touch = it->second;
    touch->moveTo(view);
    if (e.type == SDL_FINGERMOTION) {
        send(eng::TouchPhase::Moved, touch.get());
    } else {
        fingers_.erase(it);
        send(eng::TouchPhase::Ended, touch.get());
    }
}

// The order of the checks matters. Alt+Enter comes before the text check, or it would type a line
// break. Enter and Backspace in a text field come before the repeat check, so holding them keeps
// working; the back key comes after it, so one long press goes back once.
void InputRouter::keyDown(const SDL_KeyboardEvent& e) {
    SDL_Scancode key = e.keysym.scancode;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
    if (key == SDL_SCANCODE_F11 || (alt && enter)) {
        if (!e.repeat && toggleFullscreen_) toggleFullscreen_();
        return;
    }
    bool typing = keyboardAttached();
    if (typing && enter) {
        eng::Ime::instance().insertText("\n");
        return;
    }
    if (key == SDL_SCANCODE_BACKSPACE && typing) {
        eng::Ime::instance().deleteBackward();
        return;
    }
    if (e.repeat) return;
    if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_BACKSPACE ||
        key == SDL_SCANCODE_AC_BACK) {
        eng::Director::instance().keypadDispatcher().dispatchBack();
        return;
    }
    // While a text field takes the keyboard, letters and keypad digits are text, not swipes.
    bool arrow = key == SDL_SCANCODE_UP || key == SDL_SCANCODE_DOWN || key == SDL_SCANCODE_LEFT ||
                 key == SDL_SCANCODE_RIGHT;
    // Arrows still swipe while typing, since they produce no text.
    if (typing && !arrow) return;
    if (auto direction = hostcommon::swipeDirection(key)) {
        game_.direction(*direction, (e.keysym.mod & KMOD_SHIFT) != 0);
        return;
    }
    if (!typing && (enter || key == SDL_SCANCODE_SPACE)) game_.confirm();
}

void InputRouter::syncTextInput() {
    bool wanted = keyboardAttached();
    if (wanted == bool(SDL_IsTextInputActive())) return;
    if (wanted) {
        placeCandidateWindow();
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void InputRouter::placeCandidateWindow() const {
    auto* field = dynamic_cast<eng::TextField*>(eng::Ime::instance().attached());
    // Whatever else may be attached has no box to measure, so SDL keeps the rectangle it had.
    if (!field) return;
    eng::Director& director = eng::Director::instance();
    auto toWindow = [&](eng::Vec2 local) {
        return mapping_.viewToWindow(director.designToView(field->convertToWorldSpace(local)));
    };
    // Two opposite corners are converted, and the box is built from their minimum and distance
    // because the conversion may flip an axis: corners (100, 300) and (220, 280) give x 100, y
    // 280, width 120, height 20.
    eng::Vec2 a = toWindow({0, 0});
    eng::Vec2 b = toWindow({field->contentSize().width, field->contentSize().height});
    SDL_Rect box{int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::fabs(b.x - a.x)),
                 int(std::fabs(b.y - a.y))};
    SDL_SetTextInputRect(&box);
}

void InputRouter::beforeStep() {
    // Controllers go first: a stick push read here queues its swipe in time for swipes_.step() in
    // the same step.
    controllers_.step();
    swipes_.step();
}

void InputRouter::cancelTouches() {
    if (mouse_) {
        eng::Ptr<eng::Touch> touch = std::move(mouse_);
        mouse_ = nullptr;
        send(eng::TouchPhase::Cancelled, touch.get());
    }
    // The map is taken out before any dispatch, so handlers cannot disturb the loop; the clear()
    // is there because a moved-from map is not sure to be empty.
    auto fingers = std::move(fingers_);
    fingers_.clear();
    for (auto& [id, touch] : fingers) send(eng::TouchPhase::Cancelled, touch.get());
}

}  // namespace desktop
