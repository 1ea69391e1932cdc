/*
 * Empties the recorder's list of audio calls into JSON text, one object per call in the order the
 * recorder returns them. Each object starts with the operation's name, and the switch adds the
 * arguments that belong to that kind of operation.
 */
#include "audio_json.h"

#include "engine/audio.h"
#include "json.h"

namespace headless {
std::string takeAudioCallsJson() {
    using Op = eng::RecordingAudio::Op;
    eng::RecordingAudio* recorder = eng::recordingAudio();
    if (!recorder) return "[]";
    std::string json = "[";
    bool first = true;
    for (const auto& call : recorder->takeCalls()) {
        json += first ? "{" : ",{";
        first = false;
        json += "\"op\":" + jsonString(eng::toString(call.op));
        switch (call.op) {
            case Op::preloadEffect:
            case Op::unloadEffect:
            case Op::preloadMusic:
                json += ",\"name\":" + jsonString(call.name);
                break;
            case Op::playEffect:
                // The handle is what ties this call to a later stopEffect, which is written with
                // its handle and no name.
                json += ",\"name\":" + jsonString(call.name) +
                        ",\"loop\":" + (call.loop ? "true" : "false") +
                        ",\"handle\":" + std::to_string(call.handle);
                break;
            case Op::playMusic:
                json += ",\"name\":" + jsonString(call.name) +
                        ",\"loop\":" + (call.loop ? "true" : "false");
                break;
            case Op::stopEffect:
                json += ",\"handle\":" + std::to_string(call.handle);
                break;
            case Op::setEffectsVolume:
            case Op::setMusicVolume:
                json += ",\"volume\":" + jsonNumber(call.volume);
                break;
            // Operations not listed above are written with their name alone, as {"op":"..."}.
            default:
                break;
        }
        json += "}";
    }
    return json + "]";
}

}  // namespace headless
