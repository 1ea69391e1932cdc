/*
 * Writes a play session to a script file as it happens, and a state dump at its end. create opens
 * the file; start writes the header and makes the recorder the engine's input tap, after which
 * each input goes to the writer with the director's frame count. The pointer `recording` names the
 * recorder in charge, and stop, finish and the answer observer do nothing for any other.
 */
#include "session_recorder.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/language.h"
#include "engine/log.h"
#include "game_state_json.h"

namespace desktop {
namespace {
// Null outside a recording. It owns nothing; the destructor clears it through stop, so it does not
// dangle.
SessionRecorder* recording = nullptr;
}

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::string& path) {
    // make_unique cannot reach the private constructor. A failed open shows in the stream's state,
    // tested next.
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder(path));
    if (!recorder->file_) return nullptr;
    return recorder;
}

// Depends on the order of the members: path_ is set first, file_ opens it, and writer_ is bound to
// file_.
SessionRecorder::SessionRecorder(std::string path)
    : path_(std::move(path)), file_(path_, std::ios::binary | std::ios::trunc) {}

SessionRecorder::~SessionRecorder() {
    stop();
}

void SessionRecorder::stop() {
    // Destroying a recorder that never started must not remove the tap of another one.
    if (recording != this) return;
    recording = nullptr;
    eng::setInputTap(nullptr);
}

void SessionRecorder::note(const std::string& command) {
    if (recording) recording->writer_.command(frame(), command);
}

long SessionRecorder::frame() {
    return long(eng::Director::instance().frameCount());
}

void SessionRecorder::start(const Options& options) {
    headless::ScriptHeader header;
    header.seed = options.seed;
    // The language the game runs in, from --lang or the locale.
    header.language = eng::deviceLanguage();
    header.startScene = options.startScene;
    header.mode = options.mode;
    header.round = options.round;
    for (headless::Command& set : headless::persistedKeySets()) {
        // The same commands serve as header entries; only their name differs.
        set.name = "preset";
        header.presets.push_back(std::move(set));
    }
    // Installing the sound back end set its volumes: calls of the host, not of the game.
    if (eng::RecordingAudio* audio = eng::recordingAudio()) audio->takeCalls();
    file_ << "# A session of the desktop program; tumbleport-headless replays it.\n";
    writer_.header(header);
    // Set after the header is written, so no input can come ahead of it in the script.
    recording = this;
    eng::setInputTap(this);
}

void SessionRecorder::listenTo(DesktopActivity& activity) {
    activity.observeAnswers([this](int32_t requestId, const std::string& text) {
        // Compares the pointer before touching a member, so an answer that comes after stop writes
        // nothing.
        if (recording == this) writer_.answer(frame(), requestId, text);
    });
}

bool SessionRecorder::finish(const DesktopActivity& activity) {
    // With nothing to finish the result is success, also on a second call.
    if (recording != this) return true;
    writer_.command(frame(), "dump");
    stop();
    // The desktop's activity carries the game's calls out rather than listing them: its "java"
    // is null.
    headless::ActivityView view{[] { return std::string("null"); },
                                [&activity](int32_t id) -> std::optional<headless::AskedRequest> {
                                    const DesktopActivity::Request* asked = activity.request(id);
                                    if (!asked) return std::nullopt;
                                    return headless::AskedRequest{asked->url, asked->webView};
                                }};
    std::string dumpPath = path_ + ".dump.json";
    std::ofstream dump(dumpPath, std::ios::binary | std::ios::trunc);
    dump << headless::dumpJson(frame(), headless::gameSections(view)) << '\n';
    // Closing flushes the dump, so a late write error shows in the test below.
    dump.close();
    if (!dump || !file_) {
        eng::log::line("desktop: cannot write the recording " + path_ + " or its dump");
        return false;
    }
    return true;
}

// This and the other input overrides need no check of `recording`: the tap is set in start and
// removed in stop.
void SessionRecorder::touch(eng::TouchPhase phase, const eng::Touch& touch) {
    writer_.touch(frame(), phase, touch.id(), touch.location());
}

void SessionRecorder::back() {
    writer_.command(frame(), "back");
}

void SessionRecorder::wheel(const eng::WheelEvent& event) {
    writer_.wheel(frame(), event);
}

void SessionRecorder::text(const std::string& text) {
    writer_.text(frame(), text);
}

void SessionRecorder::deleteBackward() {
    writer_.command(frame(), "erase");
}

void SessionRecorder::composition(const std::string& text) {
    writer_.composition(frame(), text);
}

}  // namespace desktop
