#pragma once

namespace desktop {

// Under the leak checker, checks the process for leaks now (the check at exit is then skipped);
// otherwise does nothing. Called before the window and its GL context go: their teardown
// unloads the graphics driver (EGL's with the window, GLX's with SDL_Quit), whose state stays
// reachable from its globals until then, and a later check would report it from a module it can
// no longer name, which no suppression can match.
void checkLeaksBeforeGraphicsUnload();

}  // namespace desktop
