// Sound-effect loading on arbitrary bytes, through the desktop program's SDL_mixer back end on
// SDL's dummy audio driver: a file it cannot read is logged and the effect stays silent.
#include <SDL.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/log.h"
#include "scratch_dir.h"
#include "sdl_audio.h"

namespace {

std::unique_ptr<desktop::SdlMixerAudio> audio;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log::setEcho(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT and SIGTERM stay libFuzzer's
    audio = desktop::SdlMixerAudio::open();
    if (!audio) __builtin_trap();
    // SDL grows its per-thread error text as longer messages come, and the leak checker does not
    // see the thread-specific slot that holds it; one long message up front keeps it from growing.
    SDL_SetError("%s", std::string(4096, ' ').c_str());
    SDL_ClearError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = fuzz::ScratchDir::instance().write("effect.wav", data, size).string();
    audio->preloadEffect(file);
    audio->unloadEffect(file);
    eng::log::clear();
    return 0;
}
