#pragma once

#include <SDL.h>

namespace desktop::test {

// A key press for the window `windowId`, as SDL reports it.
inline SDL_Event keyDownEvent(Uint32 windowId, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    return e;
}

// Plugs in SDL's virtual joystick as a game controller with the standard buttons and axes; its
// device index, or -1.
inline int attachVirtualController() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace desktop::test
