/*
 * Feeds script text to parseScript and checks the commands, header and error it returns. A good
 * script yields an empty error, a list of commands and, if it opens with settings such as seed or
 * preset, a header that says how the run starts. A bad line yields an error that gives its number,
 * the reason and the line itself, and nothing else of the script is kept. The tables and literals
 * here therefore pin down both the grammar and the exact wording of the errors.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "script.h"

namespace headless {
namespace {

ParseResult parse(const std::string& text) {
    std::istringstream in(text);
    return parseScript(in);
}

TEST(ScriptTest, ReadsCommandsCommentsAndText) {
    auto r = parse("# a run\nframes 3\n\ndown 0 240.5 160 # finger\ntext  two words\nback\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.commands.size(), 4u);
    EXPECT_EQ(r.commands[0].name, "frames");
    EXPECT_EQ(r.commands[1].args, (std::vector<std::string>{"0", "240.5", "160"}));
    EXPECT_EQ(r.commands[1].numbers, (std::vector<double>{0, 240.5, 160}));
    EXPECT_EQ(r.commands[1].line, 4);
    EXPECT_EQ(r.commands[2].args, (std::vector<std::string>{" two words"}));
    EXPECT_EQ(r.commands[3].name, "back");
}

TEST(ScriptTest, AnswersAndStoreWritesTakeTheRestOfTheLine) {
    auto r = parse(
        "answer 1,2,3 # not a comment\nanswer-empty\nset nickname text Ada L\n"
        "set maxRound int 5\nset myHighScore double 2.5\nset joined bool true\nstation\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.commands.size(), 7u);
    // For "answer" the # belongs to the text, unlike in "down" or "seed" lines, where it starts a
    // comment.
    EXPECT_EQ(r.commands[0].args, (std::vector<std::string>{"1,2,3 # not a comment"}));
    EXPECT_TRUE(r.commands[1].args.empty());
    EXPECT_EQ(r.commands[2].args, (std::vector<std::string>{"nickname", "text", "Ada L"}));
    EXPECT_EQ(r.commands[3].args, (std::vector<std::string>{"maxRound", "int", "5"}));
    // Numeric values are kept twice, as the written text in args and parsed in numbers. For "set"
    // only the value is in numbers, so its index there is 0 and not 2.
    EXPECT_EQ(r.commands[3].numbers, std::vector<double>{5});
    EXPECT_EQ(r.commands[4].numbers, std::vector<double>{2.5});
    EXPECT_EQ(r.commands[5].args, (std::vector<std::string>{"joined", "bool", "true"}));
}

TEST(ScriptTest, MalformedLinesAreRejectedNamingTheLine) {
    // Each error reads "line N: reason: line". Valid UTF-8 is shown as it is, while control bytes
    // and invalid sequences become \x escapes; \xed\xa0\x80 encodes a surrogate, which UTF-8 does
    // not allow. Range checks cover sums and tiny values too: in "swipe 3e38 0 3e38 0" both
    // numbers fit a float, but the end at 3e38 + 3e38 = 6e38 does not, and 1e-50 is refused rather
    // than rounded to zero.
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"frames 1\njump 3\n", "line 2: unknown command 'jump': jump 3"},
        {"frames\n", "line 1: 'frames' takes 1 argument: frames"},
        {"ju\x01mp \xff\n", "line 1: unknown command 'ju\\x01mp': ju\\x01mp \\xff"},
        {"飛ぶ \xed\xa0\x80\n", "line 1: unknown command '飛ぶ': 飛ぶ \\xed\\xa0\\x80"},
        {"frames 1.5\n", "line 1: bad argument '1.5': frames 1.5"},
        {"frames -2\n", "line 1: frame count must not be negative: frames -2"},
        {"down 0 x 1\n", "line 1: bad argument 'x': down 0 x 1"},
        {"swipe 1 2 3\n", "line 1: 'swipe' takes 4 arguments: swipe 1 2 3"},
        {"back now\n", "line 1: 'back' takes 0 arguments: back now"},
        {"move 0 nan 1\n", "line 1: bad argument 'nan': move 0 nan 1"},
        {"up 3000000000 0 0\n",
         "line 1: '3000000000' is out of range (a touch id must fit an int): up 3000000000 0 0"},
        {"down 1 1e39 5\n",
         "line 1: '1e39' is out of range (a coordinate must fit a float): down 1 1e39 5"},
        {"swipe 240 100 0 1e-50\n",
         "line 1: '1e-50' is out of range (a coordinate must fit a float): swipe 240 100 0 1e-50"},
        {"up 0 -inf 1\n",
         "line 1: '-inf' is out of range (a coordinate must fit a float): up 0 -inf 1"},
        {"swipe 3e38 0 3e38 0\n",
         "line 1: the swipe's end does not fit a float: swipe 3e38 0 3e38 0"},
        {"frames 3000000000\n",
         "line 1: '3000000000' is out of range (a count must fit an int): frames 3000000000"},
        {"set x int 3000000000\n",
         "line 1: value '3000000000' is out of range for type 'int': set x int 3000000000"},
        {"set x double 1e400\n",
         "line 1: value '1e400' is out of range for type 'double': set x double 1e400"},
        {"set maxRound int five\n",
         "line 1: bad value 'five' for type 'int': set maxRound int five"},
        {"set joined bool yes\n", "line 1: bad value 'yes' for type 'bool': set joined bool yes"},
        {"set x float 1\n", "line 1: bad value '1' for type 'float': set x float 1"},
        {"set x\n", "line 1: 'set' takes KEY bool|int|double|text VALUE: set x"},
        {"frames 1\nseed 3\n", "line 2: 'seed' belongs before every other command: seed 3"},
        {"seed 3\nmode 3\n", "line 2: the mode is 1 or 2: mode 3"},
        {"round 0\n", "line 1: the round is a number from 1 to 100000: round 0"},
        {"seed 9223372036854775808\n",
         "line 1: bad seed '9223372036854775808': "
         "seed 9223372036854775808"},
        {"lang\n", "line 1: 'lang' takes 1 argument: lang"},
        {"start play now\n", "line 1: 'start' takes 1 argument: start play now"},
        {"preset nickname text a\\q\n", "line 1: bad escape in 'a\\q': preset nickname text a\\q"},
        {"type ends in \\\n", "line 1: bad escape in 'ends in \\': type ends in \\"},
        {"answer-to one hi\n", "line 1: 'answer-to' takes ID TEXT: answer-to one hi"},
        {"wheel 1 2 3\n", "line 1: 'wheel' takes 4 arguments: wheel 1 2 3"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.script);
        EXPECT_EQ(r.error, c.error) << c.script;
        // A failed parse gives back nothing, even from good lines before the bad one: "frames 1"
        // is dropped when "jump 3" fails, and a valid "seed 3" leaves no header when "mode 3"
        // fails.
        EXPECT_TRUE(r.commands.empty());
        EXPECT_FALSE(r.header.given);
    }
}

TEST(ScriptTest, AHeaderSaysHowTheRunStarts) {
    auto r = parse(
        "# recorded\nseed -3 # the clock's\nlang ja\nstart lobby\nmode 2\nround 4\n"
        "preset nickname text \\x20Ada\\n\npreset myCoin int 9\nframes 1\n"
        "set nickname text a\\n\n");
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.header.given);
    EXPECT_EQ(r.header.seed, -3);
    EXPECT_EQ(r.header.language, "ja");
    EXPECT_EQ(r.header.startScene, "lobby");
    EXPECT_EQ(r.header.mode, 2);
    EXPECT_EQ(r.header.round, 4);
    ASSERT_EQ(r.header.presets.size(), 2u);
    // "preset" decodes escapes, so \x20 becomes the leading space and \n a real newline. The "set"
    // command below does not, and keeps the backslash and the n as two characters.
    EXPECT_EQ(r.header.presets[0].args, (std::vector<std::string>{"nickname", "text", " Ada\n"}));
    EXPECT_EQ(r.header.presets[1].numbers, std::vector<double>{9});
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[1].args[2], "a\\n") << "set keeps its text as written";
    EXPECT_FALSE(parse("frames 1\n").header.given);
}

}  // namespace
}  // namespace headless
