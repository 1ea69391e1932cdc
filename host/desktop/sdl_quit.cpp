/*
 * Shuts SDL down, with a leak check first in address sanitizer builds.
 */
#include "sdl_quit.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace desktop {

void quitSdl() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    SDL_Quit();
}

}  // namespace desktop
