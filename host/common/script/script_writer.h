#pragma once

#include <ostream>
#include <string>

#include "engine/touch.h"
#include "engine/wheel.h"
#include "script.h"

namespace headless {

// Writes a run script from events as they happen: each at the number of frames the run had
// stepped when it came (never fewer than the event before), the frames between them as
// "frames N". Texts typed in one frame make one "type" line. Every line reaches the stream at
// once, so a script survives a crash of the program that writes it.
class ScriptWriter {
  public:
    explicit ScriptWriter(std::ostream& out) : out_(out) {}
    ~ScriptWriter() { flushText(); }
    ScriptWriter(const ScriptWriter&) = delete;
    ScriptWriter& operator=(const ScriptWriter&) = delete;

    // The header lines; before any event.
    void header(const ScriptHeader& header);
    void touch(long frame, eng::TouchPhase phase, int id, eng::Vec2 design);
    void wheel(long frame, const eng::WheelEvent& event);
    void text(long frame, const std::string& text);
    void composition(long frame, const std::string& text);
    void answer(long frame, int id, const std::string& text);
    // A command without arguments: "back", "erase", "background", "dump", ...
    void command(long frame, const std::string& name);

  private:
    void at(long frame);
    void line(const std::string& text);
    void flushText();

    std::ostream& out_;
    long frame_ = 0;
    std::string typed_;  // typed in frame_ and not written yet
};

}  // namespace headless
