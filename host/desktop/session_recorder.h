#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "desktop_activity.h"
#include "engine/input_tap.h"
#include "game_sections.h"
#include "options.h"
#include "script_writer.h"

namespace desktop {

// Records a session (--record FILE) as a script of the headless runner, which replays it to the
// same state: a header with the seed, the start options and the persisted keys the session
// started from, then every input at the frame it reached the engine (touches in design units,
// the back key, wheel turns, what went to the text field), every answer as the game got it, the
// window's going to the background and back and the pause button of the controller. At the end
// comes a "dump", and the program's own final dump goes to FILE.dump.json.
class SessionRecorder : public eng::InputTap {
  public:
    // Null when `path` cannot be written (errno says why).
    static std::unique_ptr<SessionRecorder> create(const std::string& path);
    // Writes `command` (one without arguments) now, when a recorder is recording.
    static void note(const std::string& command);

    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Writes the header and starts recording. Before the game's store is first used: the keys
    // it holds now are the ones the session starts from. `options.seed` is the seed used.
    void start(const Options& options);
    // Records every answer `activity` hands the game.
    void listenTo(DesktopActivity& activity);
    // Ends the script with "dump" and writes the final state dump; false (logged) when the
    // recording or the dump cannot be written.
    bool finish(const DesktopActivity& activity);

    void touch(eng::TouchPhase phase, const eng::Touch& touch) override;
    void back() override;
    void wheel(const eng::WheelEvent& event) override;
    void text(const std::string& text) override;
    void deleteBackward() override;
    void composition(const std::string& text) override;

  private:
    explicit SessionRecorder(std::string path);
    static long frame();
    void stop();

    std::string path_;
    std::ofstream file_;
    headless::ScriptWriter writer_{file_};
};

}  // namespace desktop
