#pragma once

namespace desktop {

// Ends SDL. SDL_Quit unloads the graphics driver, whose state stays reachable from its globals
// until then; a leak check after that would report it from a module it can no longer name, which
// no suppression can match. So under the leak checker the process is checked for leaks here,
// while the driver is loaded, and the check at exit is skipped.
void quitSdl();

}  // namespace desktop
