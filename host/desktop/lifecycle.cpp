/*
 * Holds one shared pair of handlers, built on the first call and returned by reference so that
 * callers can replace either.
 */
#include "lifecycle.h"

#include "engine/audio.h"
#include "engine/director.h"

namespace desktop {

Lifecycle& lifecycle() {
    static Lifecycle instance{
        [] {
            eng::Director::instance().pause();
            eng::audio().pauseMusic();
        },
        [] {
            eng::Director::instance().resume();
            eng::audio().resumeMusic();
        },
    };
    return instance;
}

}  // namespace desktop
