/*
 * Turns live events into script lines that parseScript can read back. Each event method first
 * calls at(), which writes the frames passed since the last event, and then writes its own line.
 * Typed text is the exception: it gathers in typed_ until the frame advances, another kind of
 * event comes or the writer is destroyed, so each of these paths has to flush it first.
 */
#include "script_writer.h"

#include <charconv>

#include "script_text.h"

namespace headless {
namespace {

// The shortest text that reads back as the same value.
template <class Number>
std::string shortest(Number value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;  // the buffer fits every float and double
    return std::string(buf, end);
}

const char* phaseName(eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            return "down";
        case eng::TouchPhase::Moved:
            return "move";
        case eng::TouchPhase::Ended:
            return "up";
        case eng::TouchPhase::Cancelled:
            break;
    }
    return "cancel";
}

}  // namespace

void ScriptWriter::header(const ScriptHeader& h) {
    if (h.seed) line("seed " + std::to_string(*h.seed));
    if (!h.language.empty()) line("lang " + h.language);
    if (!h.startScene.empty()) line("start " + h.startScene);
    // Zero means not given, and so do empty strings above; such lines are left out.
    if (h.mode) line("mode " + std::to_string(h.mode));
    if (h.round) line("round " + std::to_string(h.round));
    for (const Command& p : h.presets) {
        const std::string &key = p.args[0], &type = p.args[1], &value = p.args[2];
        // Only text values are escaped, because the parser unescapes a preset only when its type
        // is text.
        line("preset " + key + " " + type + " " +
             (type == "text" ? escapeScriptText(value) : value));
    }
}

void ScriptWriter::at(long frame) {
    // An event with an earlier frame number is written at the current one, as a script cannot step
    // back.
    if (frame <= frame_) return;
    // Pending text was typed in the old frame, so it must be written before the "frames" line.
    // With frame_ at 2, at(5) writes that text and then "frames 3".
    flushText();
    line("frames " + std::to_string(frame - frame_));
    frame_ = frame;
}

void ScriptWriter::line(const std::string& text) {
    out_ << text << '\n' << std::flush;
}

void ScriptWriter::flushText() {
    if (typed_.empty()) return;
    line("type " + escapeScriptText(typed_));
    typed_.clear();
}

void ScriptWriter::touch(long frame, eng::TouchPhase phase, int id, eng::Vec2 design) {
    at(frame);
    // at() flushes only when the frame advances; this call keeps text typed earlier in the same
    // frame ahead of the touch.
    flushText();
    line(std::string(phaseName(phase)) + " " + std::to_string(id) + " " + shortest(design.x) + " " +
         shortest(design.y));
}

void ScriptWriter::wheel(long frame, const eng::WheelEvent& e) {
    at(frame);
    flushText();
    line("wheel " + shortest(e.location.x) + " " + shortest(e.location.y) + " " +
         shortest(e.delta.x) + " " + shortest(e.delta.y));
}

void ScriptWriter::text(long frame, const std::string& text) {
    at(frame);
    // Nothing is written yet: "a" and "b" typed in one frame end up as "type ab".
    typed_ += text;
}

void ScriptWriter::composition(long frame, const std::string& text) {
    at(frame);
    flushText();
    line("compose " + escapeScriptText(text));
}

void ScriptWriter::answer(long frame, int id, const std::string& text) {
    at(frame);
    flushText();
    line("answer-to " + std::to_string(id) + " " + escapeScriptText(text));
}

void ScriptWriter::command(long frame, const std::string& name) {
    at(frame);
    flushText();
    line(name);
}

}  // namespace headless
