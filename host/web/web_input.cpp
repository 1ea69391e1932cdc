/*
 * Translates browser input into calls on the engine's dispatchers and on game_. The constructor
 * registers callbacks that carry `this` and lead to touch(), mouse(), wheel() and key(); what
 * those return tells the browser whether to drop its default action. Gamepads are polled instead,
 * in beforeStep(), and compared with the previous poll to find new presses. Touches in progress
 * live in mouse_ and fingers_ until they end or cancelTouches() takes them.
 */
#include "web_input.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/director.h"
#include "engine/ime.h"
#include "engine/wheel.h"

namespace web {
namespace {

using eng::TouchPhase;

// Dispatches one touch at a time, even when a browser event carries several. The pointer is bare,
// so the caller must hold a reference during the call.
void send(TouchPhase phase, eng::Touch* touch) {
    eng::Director::instance().touchDispatcher().dispatch(phase, {touch});
}

// The scan code of the keys the game knows, from the browser's key code.
SDL_Scancode scancode(const char* code) {
    static const std::pair<const char*, SDL_Scancode> kCodes[] = {
        {"ArrowUp", SDL_SCANCODE_UP},       {"ArrowDown", SDL_SCANCODE_DOWN},
        {"ArrowLeft", SDL_SCANCODE_LEFT},   {"ArrowRight", SDL_SCANCODE_RIGHT},
        {"KeyW", SDL_SCANCODE_W},           {"KeyA", SDL_SCANCODE_A},
        {"KeyS", SDL_SCANCODE_S},           {"KeyD", SDL_SCANCODE_D},
        {"Numpad1", SDL_SCANCODE_KP_1},     {"Numpad2", SDL_SCANCODE_KP_2},
        {"Numpad3", SDL_SCANCODE_KP_3},     {"Numpad4", SDL_SCANCODE_KP_4},
        {"Numpad6", SDL_SCANCODE_KP_6},     {"Numpad7", SDL_SCANCODE_KP_7},
        {"Numpad8", SDL_SCANCODE_KP_8},     {"Numpad9", SDL_SCANCODE_KP_9},
        {"Escape", SDL_SCANCODE_ESCAPE},    {"Backspace", SDL_SCANCODE_BACKSPACE},
        {"Enter", SDL_SCANCODE_RETURN},     {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
        {"Space", SDL_SCANCODE_SPACE},      {"F11", SDL_SCANCODE_F11},
    };
    for (const auto& [name, key] : kCodes)
        if (std::strcmp(code, name) == 0) return key;
    // key() leaves such a key to the browser.
    return SDL_SCANCODE_UNKNOWN;
}

// Gamepad buttons of the standard mapping.
constexpr int kPadA = 0, kPadB = 1, kPadStart = 9, kPadUp = 12, kPadDown = 13, kPadLeft = 14,
              kPadRight = 15;
// The highest button bit is 15, so bit 20 is free and the stick gets the same new-press test as a
// button.
constexpr int kStickBit = 20;  // the stick's direction, kept above the buttons' bits

}  // namespace

WebInput::WebInput(const char* target) : target_(target) {
    // Captures nothing, so that it converts to the C function pointer Emscripten takes; the object
    // comes back through `self` and must stay at its address while registered.
    auto onTouch = [](int type, const EmscriptenTouchEvent* e, void* self) -> EM_BOOL {
        return static_cast<WebInput*>(self)->touch(type, *e);
    };
    emscripten_set_touchstart_callback(target, this, true, onTouch);
    emscripten_set_touchmove_callback(target, this, true, onTouch);
    emscripten_set_touchend_callback(target, this, true, onTouch);
    emscripten_set_touchcancel_callback(target, this, true, onTouch);
    auto onMouse = [](int type, const EmscriptenMouseEvent* e, void* self) -> EM_BOOL {
        return static_cast<WebInput*>(self)->mouse(type, *e);
    };
    emscripten_set_mousedown_callback(target, this, true, onMouse);
    // A drag that leaves the canvas still moves and ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
    emscripten_set_wheel_callback(
        target, this, true, [](int, const EmscriptenWheelEvent* e, void* self) -> EM_BOOL {
            return static_cast<WebInput*>(self)->wheel(*e);
        });
    emscripten_set_keydown_callback(
        EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
        [](int, const EmscriptenKeyboardEvent* e, void* self) -> EM_BOOL {
            return static_cast<WebInput*>(self)->key(*e);
        });
}

WebInput::~WebInput() {
    // A null callback removes the listener; one left behind would call into a destroyed object.
    // `target_` is only a pointer, so the selector text must live until here.
    for (auto target : {target_, EMSCRIPTEN_EVENT_TARGET_WINDOW}) {
        emscripten_set_touchstart_callback(target, nullptr, true, nullptr);
        emscripten_set_touchmove_callback(target, nullptr, true, nullptr);
        emscripten_set_touchend_callback(target, nullptr, true, nullptr);
        emscripten_set_touchcancel_callback(target, nullptr, true, nullptr);
        emscripten_set_mousedown_callback(target, nullptr, true, nullptr);
        emscripten_set_mousemove_callback(target, nullptr, true, nullptr);
        emscripten_set_mouseup_callback(target, nullptr, true, nullptr);
        emscripten_set_wheel_callback(target, nullptr, true, nullptr);
        emscripten_set_keydown_callback(target, nullptr, true, nullptr);
    }
}

eng::Vec2 WebInput::toView(double x, double y) const {
    // The canvas fills the page from its top left corner, so client points are canvas points.
    return mapping_.windowToView({float(x), float(y)});
}

// Gives the lowest id from 1 up that no finger holds: with 1 and 3 down, the next is 2. Id 0 stays
// the mouse's.
int WebInput::freeFingerId() const {
    for (int id = 1;; ++id) {
        bool taken = false;
        for (const auto& [finger, touch] : fingers_) taken = taken || touch->id() == id;
        if (!taken) return id;
    }
}

bool WebInput::touch(int type, const EmscriptenTouchEvent& e) {
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& point = e.touches[i];
        // The event also lists fingers that did not change; without this, lifting one would end
        // the others too.
        if (!point.isChanged) continue;
        eng::Vec2 view = toView(point.clientX, point.clientY);
        auto it = fingers_.find(point.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (it != fingers_.end()) continue;
            auto touch = eng::make<eng::Touch>(freeFingerId());
            touch->begin(view);
            fingers_[point.identifier] = touch;
            send(TouchPhase::Began, touch.get());
            continue;
        }
        // Drops the rest of a gesture whose start is not on record, such as one cancelTouches()
        // has already ended.
        if (it == fingers_.end()) continue;
        eng::Ptr<eng::Touch> touch = it->second;
        touch->moveTo(view);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            send(TouchPhase::Moved, touch.get());
            continue;
        }
        // Forgotten before the dispatch, so a handler that leads to cancelTouches() cannot end it
        // twice; the local reference keeps the touch alive.
        fingers_.erase(it);
        send(type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? TouchPhase::Cancelled : TouchPhase::Ended,
             touch.get());
    }
    return true;  // no emulated mouse events, no scrolling or zooming of the page
}

bool WebInput::mouse(int type, const EmscriptenMouseEvent& e) {
    // In a move `button` does not name a press, so only presses and releases are filtered by it.
    if (e.button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    eng::Vec2 view = toView(e.clientX, e.clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (mouse_) return true;
        mouse_ = eng::make<eng::Touch>(0);
        mouse_->begin(view);
        send(TouchPhase::Began, mouse_.get());
        return true;
    }
    // Moves and releases come from the whole window, also when no drag began on the canvas.
    if (!mouse_) return false;
    eng::Ptr<eng::Touch> touch = mouse_;
    touch->moveTo(view);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        send(TouchPhase::Moved, touch.get());
        return false;
    }
    mouse_ = nullptr;
    send(TouchPhase::Ended, touch.get());
    return false;
}

bool WebInput::wheel(const EmscriptenWheelEvent& e) {
    // A notch is about 100 pixels or 3 lines; the browser's y grows towards the user.
    double perNotch = e.deltaMode == DOM_DELTA_PIXEL ? 100 : e.deltaMode == DOM_DELTA_LINE ? 3 : 1;
    eng::Director& director = eng::Director::instance();
    eng::WheelEvent turn;
    turn.location = director.viewToDesign(toView(e.mouse.clientX, e.mouse.clientY));
    // In notches, with y turned to grow away from the user: 100 pixels down gives -1, 6 lines up
    // gives 2. In page mode one page is one notch.
    turn.delta = {float(e.deltaX / perNotch), float(-e.deltaY / perNotch)};
    director.wheelDispatcher().dispatch(turn);
    return true;
}

bool WebInput::key(const EmscriptenKeyboardEvent& e) {
    // The HTML input takes the keys while a text field has the keyboard.
    if (eng::Ime::instance().isKeyboardShown()) return false;
    SDL_Scancode key = scancode(e.code);
    // Ctrl and Meta combinations stay browser shortcuts, even on letters the table knows.
    if (key == SDL_SCANCODE_UNKNOWN || e.ctrlKey || e.metaKey) return false;
    if (key == SDL_SCANCODE_F11) {
        if (!e.repeat) emscripten_request_fullscreen("#tumbleport-stage", false);
        return true;
    }
    // A held key acts once, but its repeats are still kept from the browser, so they do not scroll
    // the page.
    if (e.repeat) return true;
    if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_BACKSPACE) {
        eng::Director::instance().keypadDispatcher().dispatchBack();
        return true;
    }
    if (auto direction = hostcommon::swipeDirection(key)) {
        game_.direction(*direction, e.shiftKey);
        return true;
    }
    // Any known key not handled above confirms, so a key added to the table ends up here unless it
    // gets a case of its own.
    game_.confirm();
    return true;
}

void WebInput::beforeStep() {
    // Polled before swipes_ steps, since game_ is built on swipes_ and a direction read now should
    // not wait for the next step.
    gamepads();
    swipes_.step();
}

void WebInput::gamepads() {
    // Takes the snapshot that the count and status calls below read from, so it has to come first.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    int count = emscripten_get_num_gamepads();
    for (int pad = 0; pad < count; ++pad) {
        EmscriptenGamepadEvent state;
        if (emscripten_get_gamepad_status(pad, &state) != EMSCRIPTEN_RESULT_SUCCESS ||
            !state.connected)
            continue;
        // A pad with fewer buttons reads the absent ones as not pressed.
        auto pressed = [&](int b) { return b < state.numButtons && state.digitalButton[b]; };
        unsigned now = 0;
        for (int b : {kPadA, kPadB, kPadStart, kPadUp, kPadDown, kPadLeft, kPadRight})
            if (pressed(b)) now |= 1u << b;
        eng::Vec2 stick;
        if (state.numAxes >= 2) stick = {float(state.axis[0]), float(-state.axis[1])};
        // Measured as a length, so a diagonal of (0.5, 0.5), about 0.71, counts while (0.5, 0)
        // does not.
        bool stickOut = std::hypot(stick.x, stick.y) > 0.6f;
        if (stickOut) now |= 1u << kStickBit;
        unsigned before = std::exchange(padButtons_[pad], now);
        // True only in the poll where the bit first appears: with A held and B newly pressed, the
        // masks go from 1 to 3 and only B went.
        auto went = [&](int b) { return (now & (1u << b)) && !(before & (1u << b)); };
        if (went(kPadB)) eng::Director::instance().keypadDispatcher().dispatchBack();
        if (went(kPadA)) game_.confirm();
        if (went(kPadStart)) game_.togglePause();
        // Built from what is held, not just what is new: Right pressed while Up is held gives (1,
        // 1), scaled below to about (0.71, 0.71). Opposite buttons cancel out, and the zero test
        // then avoids a division by zero.
        eng::Vec2 pad8{float(pressed(kPadRight)) - float(pressed(kPadLeft)),
                       float(pressed(kPadUp)) - float(pressed(kPadDown))};
        bool padWent = went(kPadUp) || went(kPadDown) || went(kPadLeft) || went(kPadRight);
        if (padWent && (pad8.x != 0 || pad8.y != 0))
            game_.direction(pad8 * (1.0f / std::hypot(pad8.x, pad8.y)));
        // One direction per push: the stick must come back within 0.6 before it counts again, and
        // turning it while out sends nothing.
        if (went(kStickBit)) {
            // The nearest of the eight directions.
            float angle = std::round(std::atan2(stick.y, stick.x) / (float(M_PI) / 4)) *
                          (float(M_PI) / 4);
            // A stick at (0.9, 0.5) stands at about 29 degrees, rounds to 45 and gives (0.71,
            // 0.71).
            game_.direction({std::cos(angle), std::sin(angle)});
        }
    }
}

void WebInput::cancelTouches() {
    if (mouse_) {
        eng::Ptr<eng::Touch> touch = std::move(mouse_);
        mouse_ = nullptr;
        send(TouchPhase::Cancelled, touch.get());
    }
    // Taken out of the member first, so handlers that change fingers_ do not disturb the loop, and
    // later browser events for these fingers find nothing. The clear() is there because a
    // moved-from map is not guaranteed to be empty.
    auto fingers = std::move(fingers_);
    fingers_.clear();
    for (auto& [id, touch] : fingers) send(TouchPhase::Cancelled, touch.get());
}

}  // namespace web
