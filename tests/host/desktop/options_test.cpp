/*
 * Feeds argument lists to parseOptions and checks the ParsedOptions that come back: the values in
 * options and the texts in error and warning. Good input leaves error empty, a mistake puts an
 * exact message there, and an unknown language gives only a warning. The tests share no state, so
 * they can run in any order.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(Options, EveryOptionIsRead) {
    // The value after --seed is taken although it starts with a dash, and --ad-slot followed by
    // --stats shows that a flag does not swallow the next argument as its value.
    ParsedOptions p =
        parseOptions({"--window", "1280x720", "--seed",       "-42",
                      "--data",   "/tmp/d",   "--lang",       "zh_CN",
                      "--mute",   "--gles",   "--screenshot", "shot.png",
                      "--frames", "30",       "--server",     "http://127.0.0.1:9000/",
                      "--start",  "play",     "--mode",       "2",
                      "--round",  "7",        "--ad-slot",    "--stats"});
    // Fatal, because the values below say little once parsing has failed; the message then shows
    // the cause.
    ASSERT_EQ(p.error, "");
    const Options& o = p.options;
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    EXPECT_EQ(o.seed, -42);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.language, "zh_CN");
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.gles);
    EXPECT_EQ(o.screenshotFile, "shot.png");
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.serverUrl, "http://127.0.0.1:9000/");
    EXPECT_EQ(o.startScene, "play");
    EXPECT_EQ(o.mode, 2);
    EXPECT_EQ(o.round, 7);
    EXPECT_TRUE(o.adSlot);
    EXPECT_TRUE(o.stats);
}

TEST(Options, TheFieldPreviewTakesARoundAModeAndClimbs) {
    // --field-preview takes two values, the round and then the mode, while --preview-moves takes
    // one.
    ParsedOptions p = parseOptions({"--field-preview", "128", "2", "--preview-moves", "12",
                                    "--screenshot", "r128.png", "--frames", "200"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.previewRound, 128);
    EXPECT_EQ(p.options.previewMode, 2);
    EXPECT_EQ(p.options.previewMoves, 12);
    // The explicit count wins over the single frame that --screenshot sets when it stands alone.
    EXPECT_EQ(p.options.frames, 200);
    EXPECT_EQ(parseOptions({"--field-preview", "1", "1"}).options.previewMoves, 0);
}

TEST(Options, DefaultsAndTheScreenshotsFrameCount) {
    Options o = parseOptions({}).options;
    EXPECT_EQ(o.windowWidth, 960);
    EXPECT_EQ(o.windowHeight, 640);
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.adSlot) << "no banner placeholder unless asked for";
    EXPECT_FALSE(o.stats);
    EXPECT_EQ(o.frames, 0) << "runs until closed";
    // Without --frames a screenshot run lasts one frame; the usual default of 0 would keep it
    // running until closed.
    EXPECT_EQ(parseOptions({"--screenshot", "a.png"}).options.frames, 1);
}

TEST(Options, AnUnknownLanguageIsAWarningAndEnglishIsUsed) {
    ParsedOptions p = parseOptions({"--lang", "xx", "--mute"});
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.warning,
              "unknown language 'xx' (ja, de, en, es, fr, ko or zh_CN); English is used");
    EXPECT_EQ(p.options.language, "en");
    EXPECT_TRUE(p.options.mute) << "the options after it are read";
    for (const char* known : {"ja", "zh_CN", "en"}) {
        ParsedOptions k = parseOptions({"--lang", known});
        EXPECT_EQ(k.warning, "") << known;
        EXPECT_EQ(k.options.language, known);
    }
}

TEST(Options, MistakesAreNamed) {
    // Each row pairs an argument list with the one message it must give. Several rows sit just
    // outside a limit: rounds 0 and 100001 around the range 1 to 100000, mode 3 after 2, and -1
    // preview moves below 0. The 23-digit seed does not fit in 64 bits. An empty --lang value is
    // an error, whereas an unknown language only warns.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--window", "960"}, "--window needs WIDTHxHEIGHT, for example 960x640"},
        {{"--window", "0x640"}, "--window needs WIDTHxHEIGHT, for example 960x640"},
        {{"--window", "960x640x2"}, "--window needs WIDTHxHEIGHT, for example 960x640"},
        {{"--window", "100000x100"}, "--window is too large (at most 16384x16384)"},
        {{"--seed", "12abc"}, "--seed needs a whole number"},
        {{"--seed", "12345678901234567890123"},
         "--seed is out of range (-9223372036854775808 to 9223372036854775807)"},
        {{"--frames", "0"}, "--frames needs a positive whole number"},
        {{"--mode", "3"}, "--mode needs 1 (stage) or 2 (unlimited)"},
        {{"--round", "0"}, "--round needs a round number from 1 to 100000"},
        {{"--round", "100001"}, "--round needs a round number from 1 to 100000"},
        {{"--start", "garage"}, "--start needs title, options, tutorial, lobby or play"},
        {{"--data"}, "--data needs a value"},
        {{"--lang", ""}, "--lang needs a value"},
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--field-preview", "128"}, "--field-preview needs ROUND and MODE"},
        {{"--field-preview", "0", "1"}, "--field-preview needs a round number from 1 to 100000"},
        {{"--field-preview", "128", "3"}, "--field-preview needs mode 1 (stage) or 2 (unlimited)"},
        {{"--field-preview", "5", "1", "--start", "play"},
         "--field-preview and --start exclude each other"},
        {{"--preview-moves", "4"}, "--preview-moves needs --field-preview"},
        {{"--field-preview", "5", "1", "--preview-moves", "-1"},
         "--preview-moves needs a number of cells from 0"},
    };
    // The whole text is compared, so a new wording in the parser has to be repeated in the table.
    for (const auto& c : cases) EXPECT_EQ(parseOptions(c.args).error, c.error) << c.args[0];
}

}  // namespace
}  // namespace desktop
