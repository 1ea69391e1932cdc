#pragma once

#include <SDL_events.h>

#include <functional>
#include <map>

#include "controller_input.h"
#include "engine/ref.h"
#include "engine/touch.h"
#include "game_input.h"
#include "key_swipe.h"
#include "view_mapping.h"

namespace desktop {

// Turns SDL's input events into the engine's: the left mouse button is touch 0, every finger a
// touch of its own (1 and up), the mouse wheel a wheel turn at the pointer, Escape the back key
// (and Backspace, unless a text field has the keyboard), arrows, WASD and the keypad swipes (on
// the title left and right turn the carousel; in the stage lobby they turn the round selector,
// with Shift the ship list), Enter and Space tap the title's front button or the lobby's start,
// typed text and an input method's composition go to the attached text field. Game
// controllers: the d-pad and the left stick are the eight directions, A is Enter, B the back
// key, Start pauses and resumes a round.
class InputRouter {
  public:
    InputRouter();

    // How window points map into the view; updated whenever the window changes size.
    void setMapping(const hostcommon::ViewMapping& mapping) { mapping_ = mapping; }
    const hostcommon::ViewMapping& mapping() const { return mapping_; }
    // Called for F11 and Alt+Enter.
    void onToggleFullscreen(std::function<void()> fn) { toggleFullscreen_ = std::move(fn); }

    // Handles one event; false when it is not an input event.
    bool handle(const SDL_Event& event);
    // Runs once a display frame: SDL's text input is on exactly while a text field has the
    // keyboard.
    void syncTextInput();
    // Runs before every logic step: plays key swipes.
    void beforeStep();
    // Ends every touch in progress as cancelled (the window lost focus).
    void cancelTouches();

  private:
    void mouseButton(const SDL_MouseButtonEvent& e);
    void mouseMotion(const SDL_MouseMotionEvent& e);
    void mouseWheel(const SDL_MouseWheelEvent& e);
    void finger(const SDL_TouchFingerEvent& e);
    void keyDown(const SDL_KeyboardEvent& e);
    int freeFingerId() const;
    // The input method's candidate window goes by the text field that has the keyboard.
    void placeCandidateWindow() const;

    hostcommon::ViewMapping mapping_;
    std::function<void()> toggleFullscreen_;
    eng::Ptr<eng::Touch> mouse_;
    std::map<SDL_FingerID, eng::Ptr<eng::Touch>> fingers_;
    hostcommon::KeySwipePlayer swipes_;
    hostcommon::GameInput game_;  // notes its HUD presses in a recorded session
    ControllerInput controllers_;
};

}  // namespace desktop
