/*
 * Drives ScriptWriter with numbered frames and events and checks the script text it produces,
 * first against a literal and then by reading it back through parseScript. The writer turns the
 * gaps between frame numbers into "frames" lines and holds typed text back so that pieces of one
 * frame can join. Its output is complete only once it has been destroyed, which is why the tests
 * put it in an inner scope before they look at the stream. The escaping that lets any text fit on
 * one line is tested on its own at the end.
 */
#include "script_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "script.h"
#include "script_text.h"

namespace headless {
namespace {

ParseResult parse(const std::string& text) {
    std::istringstream in(text);
    return parseScript(in);
}

TEST(ScriptWriterTest, FramesBetweenEventsMergeAndTextOfOneFrameIsOneLine) {
    std::ostringstream out;
    {
        ScriptWriter w(out);
        // The first argument is the frame of the event, and the script holds the differences:
        // events at 0, 4, 7, 9 and 12 give "frames" 4, 3, 2 and 3. "A" and "d" of frame 4 join
        // into "type Ad", but in frame 7 the "erase" between "a" and the newline keeps them as two
        // lines, since their order matters.
        w.touch(0, eng::TouchPhase::Began, 0, {240, 90});
        w.touch(0, eng::TouchPhase::Ended, 0, {240, 90});
        w.text(4, "A");
        w.text(4, "d");
        w.text(7, "a");
        w.command(7, "erase");
        w.text(7, "\n");
        w.answer(9, 3, "x");
        w.command(9, "back");
        w.command(9, "dump");
        w.text(12, "late");  // written when the writer goes
    }
    EXPECT_EQ(out.str(),
              "down 0 240 90\nup 0 240 90\nframes 4\ntype Ad\nframes 3\ntype a\nerase\n"
              "type \\n\nframes 2\nanswer-to 3 x\nback\ndump\nframes 3\ntype late\n");
}

// Everything the writer writes reads back through the runner's parser as the same commands and
// values: floats to the last bit, texts byte for byte.
TEST(ScriptWriterTest, WhatItWritesTheParserReadsBackExactly) {
    const std::string texts[] = {
        "plain",     " lead and trail ", "back\\slash \\n not a newline",   "two\nlines\r\n",
        "tab\there", "\x01\x7f bytes",   "\xff\xfe not UTF-8 \xed\xa0\x80", "日本語 # hash",
        "",
    };
    ScriptHeader header;
    header.seed = -42;
    header.language = "zh_CN";
    header.startScene = "play";
    header.mode = 2;
    header.round = 17;
    // Only int and double presets carry a parsed number; bool and text leave that list empty, and
    // the read-back must match this too.
    header.presets = {{"preset", {"joined", "bool", "true"}, {}, 0},
                      {"preset", {"myCoin", "int", "-5"}, {-5}, 0},
                      {"preset", {"myHighScore", "double", "0.1"}, {0.1}, 0},
                      {"preset", {"nickname", "text", texts[6]}, {}, 0}};
    std::ostringstream out;
    {
        ScriptWriter w(out);
        w.header(header);
        w.touch(1, eng::TouchPhase::Moved, 1000, {0.1f, 319.99997f});
        w.touch(1, eng::TouchPhase::Cancelled, 7, {-3.5e-7f, 1e30f});
        w.wheel(2, {{123.456f, 7}, {-0.25f, 1.0f / 3}});
        for (const std::string& t : texts) {
            w.composition(3, t);
            w.answer(3, 12, t);
            w.text(3, t);
            w.command(3, "hud-pause");  // so each text is a line of its own
        }
    }
    ParseResult r = parse(out.str());
    ASSERT_EQ(r.error, "") << out.str();
    EXPECT_EQ(r.header.seed, -42);
    EXPECT_EQ(r.header.language, "zh_CN");
    EXPECT_EQ(r.header.startScene, "play");
    EXPECT_EQ(r.header.mode, 2);
    EXPECT_EQ(r.header.round, 17);
    ASSERT_EQ(r.header.presets.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.header.presets[i].args, header.presets[i].args);
        EXPECT_EQ(r.header.presets[i].numbers, header.presets[i].numbers);
    }

    // Six commands come first: frames, move, cancel, frames, wheel, frames. Each of the 9 texts
    // then adds compose, answer-to, type and hud-pause, less the one "type" that the empty text
    // does not produce: 6 + 36 - 1 = 41.
    ASSERT_EQ(r.commands.size(), 6 + 4 * std::size(texts) - 1) << out.str();
    EXPECT_EQ(r.commands[1].name, "move");
    // The parser keeps doubles, so the value is narrowed to float before the exact comparison.
    EXPECT_EQ(float(r.commands[1].numbers[1]), 0.1f);
    EXPECT_EQ(float(r.commands[1].numbers[2]), 319.99997f);
    EXPECT_EQ(r.commands[2].name, "cancel");
    EXPECT_EQ(float(r.commands[2].numbers[1]), -3.5e-7f);
    EXPECT_EQ(float(r.commands[4].numbers[3]), 1.0f / 3);
    size_t at = 6;
    for (const std::string& t : texts) {
        EXPECT_EQ(r.commands[at].name, "compose");
        EXPECT_EQ(r.commands[at].args[0], t);
        EXPECT_EQ(r.commands[at + 1].name, "answer-to");
        EXPECT_EQ(r.commands[at + 1].numbers[0], 12);
        EXPECT_EQ(r.commands[at + 1].args[0], t);
        if (!t.empty()) {  // nothing typed, no line
            EXPECT_EQ(r.commands[at + 2].name, "type");
            EXPECT_EQ(r.commands[at + 2].args[0], t);
            ++at;
        }
        // Steps over compose, answer-to and hud-pause; the "type" line, if there was one, has been
        // counted above.
        at += 3;
    }
}

TEST(ScriptWriterTest, EscapedTextsThatStandForNothingAreRejected) {
    // In turn: an unknown letter, a lone backslash, one hex digit where two are needed, a digit
    // that is not hex, and a backslash at the end.
    for (const char* escaped : {"a\\q", "\\", "\\x4", "\\xg0", "end\\"})
        EXPECT_EQ(unescapeScriptText(escaped), std::nullopt) << escaped;
    EXPECT_EQ(unescapeScriptText("\\x41\\\\\\t"), "A\\\t");
    // Only the spaces at the two ends are escaped; the inner one stays readable.
    EXPECT_EQ(escapeScriptText(" a b "), "\\x20a b\\x20");
}

}  // namespace
}  // namespace headless
