#pragma once

#include <emscripten/html5.h>

#include <map>

#include "engine/ref.h"
#include "engine/touch.h"
#include "game_input.h"
#include "key_swipe.h"
#include "view_mapping.h"

namespace web {

// Turns the browser's input events into the engine's, as the desktop does with SDL's: the left
// mouse button is touch 0, every finger a touch of its own (1 and up, by the browser's
// identifier, cancel included), the wheel a turn at the pointer; Escape and Backspace are the
// back key, arrows, WASD and the keypad swipes (or turn the title's carousel and the lobby's
// selectors), Enter and Space confirm, F11 toggles fullscreen. Gamepads: the d-pad and the left
// stick are directions, A confirms, B is the back key, Start pauses and resumes a round. While
// a text field has the keyboard, keys go to the HTML input instead.
class WebInput {
  public:
    // Listens to the canvas (`target`, a CSS selector) and the window.
    explicit WebInput(const char* target);
    ~WebInput();

    void setMapping(const hostcommon::ViewMapping& mapping) { mapping_ = mapping; }
    const hostcommon::ViewMapping& mapping() const { return mapping_; }
    // Runs before every logic step: gamepads and key swipes.
    void beforeStep();
    // Ends every touch in progress as cancelled (the page went to the background).
    void cancelTouches();

    bool touch(int type, const EmscriptenTouchEvent& e);
    bool mouse(int type, const EmscriptenMouseEvent& e);
    bool wheel(const EmscriptenWheelEvent& e);
    bool key(const EmscriptenKeyboardEvent& e);

  private:
    eng::Vec2 toView(double x, double y) const;
    int freeFingerId() const;
    void gamepads();

    const char* target_;
    hostcommon::ViewMapping mapping_;
    eng::Ptr<eng::Touch> mouse_;
    std::map<long, eng::Ptr<eng::Touch>> fingers_;  // by the browser's identifier
    hostcommon::KeySwipePlayer swipes_;
    hostcommon::GameInput game_{swipes_};
    std::map<int, unsigned> padButtons_;  // pressed buttons of each pad, a bit each
};

}  // namespace web
