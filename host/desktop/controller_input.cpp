/*
 * Turns SDL controller events into the game's actions in two stages. handle() runs confirm, back
 * and pause at once, but merely records d-pad bits and stick positions; step() later turns those
 * into directions. The delay lets two buttons or two axes of one push count as a single diagonal.
 * Each pad has its own stick state, while the d-pad's joining window is shared by all pads.
 */
#include "controller_input.h"

#include <cmath>

#include "engine/log.h"

namespace desktop {
namespace {

constexpr int kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

// Gives 0 for a button outside the d-pad, which button() takes as the sign to look for an action
// instead.
int dpadBit(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return kUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return kDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return kLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return kRight;
        default:
            return 0;
    }
}

}  // namespace

ControllerInput::~ControllerInput() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad.controller);
}

void ControllerInput::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts repeated opens of one device, so a second open would need a second close; one
    // entry per instance id keeps them paired.
    if (controllers_.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        eng::log::linef("controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    controllers_[id].controller = controller;
}

void ControllerInput::close(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second.controller);
    controllers_.erase(it);
}

bool ControllerInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index; for a removed one, and for button and
            // axis events, it is the instance id that keys the map.
            open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            button(event.cbutton);
            return true;
        // Releases do nothing, as a direction comes from the press alone, yet they still count as
        // handled.
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        case SDL_CONTROLLERAXISMOTION:
            axis(event.caxis);
            return true;
        default:
            return false;
    }
}

void ControllerInput::button(const SDL_ControllerButtonEvent& e) {
    if (!controllers_.count(e.which)) return;
    if (int bit = dpadBit(e.button)) {
        // Only the first press opens the window; later ones join without extending it. Up, then
        // right two steps later, gives bits 1 | 8 = 9.
        if (comboLeft_ == 0) comboLeft_ = kComboSteps;
        dpadBits_ |= bit;
        return;
    }
    std::function<void()>* action = nullptr;
    if (e.button == SDL_CONTROLLER_BUTTON_A) action = &actions_.confirm;
    if (e.button == SDL_CONTROLLER_BUTTON_B) action = &actions_.back;
    if (e.button == SDL_CONTROLLER_BUTTON_START) action = &actions_.pause;
    // An action that was not set is an empty std::function, and calling one would throw.
    if (action && *action) (*action)();
}

void ControllerInput::axis(const SDL_ControllerAxisEvent& e) {
    auto it = controllers_.find(e.which);
    if (it == controllers_.end()) return;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.stickX = e.value;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.stickY = e.value;
}

void ControllerInput::stickStep(Pad& pad) {
    double length = std::hypot(double(pad.stickX), double(pad.stickY));
    // The gap between the two limits stops a stick that trembles near half way from firing
    // repeatedly: after a push at 17000, falling to 12000 and rising again gives nothing until the
    // length has dropped below 9830.
    if (length < kStickRest) {
        pad.stickArmed = true;
    } else if (pad.stickArmed && length >= kStickFire) {
        pad.stickArmed = false;
        auto direction = stickDirection(pad.stickX, pad.stickY);
        if (direction && actions_.direction) actions_.direction(*direction);
    }
}

void ControllerInput::step() {
    for (auto& [id, pad] : controllers_) stickStep(pad);
    // An idle window stays at 0. An open one counts 4, 3, 2, 1 and gives its direction on the step
    // that reaches 0.
    if (comboLeft_ == 0 || --comboLeft_ > 0) return;
    auto direction = dpadDirection(dpadBits_);
    dpadBits_ = 0;
    if (direction && actions_.direction) actions_.direction(*direction);
}

std::optional<eng::Vec2> ControllerInput::stickDirection(int x, int y) {
    if (std::hypot(double(x), double(y)) < kStickRest) return std::nullopt;
    // Design space has y up; the stick's y grows downwards.
    double sector = std::round(std::atan2(-double(y), double(x)) / (M_PI / 4));
    double angle = sector * (M_PI / 4);
    eng::Vec2 unit{float(std::cos(angle)), float(std::sin(angle))};
    // Exact zeros, so an axis-aligned push moves along one axis only.
    if (std::fabs(unit.x) < 1e-6f) unit.x = 0;
    if (std::fabs(unit.y) < 1e-6f) unit.y = 0;
    return unit;
}

std::optional<eng::Vec2> ControllerInput::dpadDirection(int bits) {
    int x = ((bits & kRight) ? 1 : 0) - ((bits & kLeft) ? 1 : 0);
    int y = ((bits & kUp) ? 1 : 0) - ((bits & kDown) ? 1 : 0);
    if (x == 0 && y == 0) return std::nullopt;
    // Scales a diagonal to length 1, as the stick gives: bits 9 become about (0.707, 0.707). With
    // bits 11, up and down cancel and the result is (1, 0).
    float scale = (x != 0 && y != 0) ? float(M_SQRT1_2) : 1.0f;
    return eng::Vec2{float(x) * scale, float(y) * scale};
}

}  // namespace desktop
