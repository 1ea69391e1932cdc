#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/geometry.h"
#include "engine/menu.h"
#include "key_swipe.h"

namespace hostcommon {

// What a host's keys and controller buttons mean on the game's screens. Everything goes
// through the game's own touch handling or its HUD buttons, as a finger would.
class GameInput {
  public:
    // The carousel's band, where a key swipe turns it, and the length that turns it.
    static constexpr eng::Vec2 kCarouselStart{240, 85};
    static constexpr float kCarouselSwipe = 60;

    // Told "hud-pause" or "hud-resume" before each press of the HUD's buttons, so a host that
    // records sessions can note it; may be empty.
    using HudNote = std::function<void(const std::string&)>;

    explicit GameInput(KeySwipePlayer& swipes, HudNote hudNote = {})
        : swipes_(swipes), hudNote_(std::move(hudNote)) {}

    // A direction (arrow keys, keypad, d-pad, stick): on the title a left or right one turns
    // the carousel a quarter turn; in the stage lobby it taps the round selector's arrow on that
    // side, or with `alternate` (Shift) the ship list's; elsewhere it is a swipe from the
    // shuttle's point.
    void direction(eng::Vec2 unit, bool alternate = false);
    // Enter, Space, the A button: taps the title's front button or the lobby's start button.
    // False on other screens.
    bool confirm();
    // The Start button: pauses a round, or resumes it. False outside a round.
    bool togglePause();

  private:
    // Taps the middle of what `menu` shows, when it is on screen.
    void tapMenu(const eng::Menu* menu);

    KeySwipePlayer& swipes_;
    HudNote hudNote_;
};

}  // namespace hostcommon
