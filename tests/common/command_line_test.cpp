/*
 * Runs the command-line parser on a small sample program and compares the fault text it returns,
 * where an empty string means success. Handlers bound in the program's constructor write parsed
 * values into its fields, and a new program is built per parse so that no value carries over. The
 * number readers are also tested directly, at the ends of their ranges.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whole_number.h"

namespace {

// A program with a flag, a checked number, a text and a two-value option.
struct Program {
    bool quiet = false;
    long seed = 0;
    std::string data;
    std::vector<std::string> pair, args;
    cmdline::CommandLine line{" for --test"};

    // The handlers capture this, so a Program has to stay where it was constructed: a copy's
    // parser would write into the original.
    explicit Program(bool takesArguments) {
        line.flag("--quiet", quiet);
        line.option("--seed", [this](const std::string& v) {
            return cmdline::readWholeNumber("--seed", v, seed);
        });
        line.option("--data", [this](const std::string& v) {
            data = v;
            return std::string();
        });
        line.option("--pair", 2, "--pair needs A and B", [this](const std::vector<std::string>& v) {
            pair = v;
            return std::string();
        });
        if (takesArguments) line.arguments(args);
    }
};

TEST(CommandLine, ReadsOptionsInAnyOrderAndTheLastValueStays) {
    Program p(true);
    // Mixes both ways of giving a value, a separate word and --seed=7; the later 7 replaces -4,
    // which shows too that a leading minus does not make a value an option.
    EXPECT_EQ(p.line.parse({"script", "--seed", "-4", "--quiet", "--pair", "a", "b", "--seed=7",
                            "--data", "d"}),
              "");
    EXPECT_FALSE(p.line.helpAsked());
    EXPECT_TRUE(p.quiet);
    EXPECT_EQ(p.seed, 7);
    EXPECT_EQ(p.data, "d");
    EXPECT_EQ(p.pair, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.args, (std::vector<std::string>{"script"}));
}

TEST(CommandLine, FaultsNameTheOption) {
    const struct {
        std::vector<std::string> args;
        bool takesArguments;
        const char* fault;
    } cases[] = {
        {{"--frobnicate"}, true, "unknown option --frobnicate for --test"},
        {{"-x"}, true, "unknown option -x for --test"},
        {{"stray"}, false, "unknown option stray for --test"},
        {{"--seed"}, true, "--seed needs a value"},
        {{"--data", ""}, true, "--data needs a value"},
        {{"--seed", "--quiet"}, true, "--seed needs a value"},
        {{"--seed", "12x"}, true, "--seed needs a whole number"},
        {{"--seed", "1", "--seed", "x"}, true, "--seed needs a whole number"},
        {{"--pair", "a"}, true, "--pair needs A and B"},
        {{"--pair"}, true, "--pair needs A and B"},
    };
    for (const auto& c : cases) {
        Program p(c.takesArguments);
        EXPECT_EQ(p.line.parse(c.args), c.fault) << c.args[0];
    }
}

TEST(CommandLine, HelpAnywhereWinsOverFaults) {
    for (const char* help : {"--help", "-h"}) {
        Program p(false);
        // The unknown option and the bad number come before the help flag, so the parser cannot
        // stop at the first fault.
        EXPECT_EQ(p.line.parse({"--frobnicate", "--seed", "x", help}), "");
        EXPECT_TRUE(p.line.helpAsked());
    }
}

TEST(WholeNumber, RangesAndModes) {
    int n = 0;
    EXPECT_TRUE(cmdline::isRound("100000", n));
    EXPECT_EQ(n, 100000);
    EXPECT_FALSE(cmdline::isRound("100001", n));
    EXPECT_FALSE(cmdline::isRound("0", n));
    EXPECT_FALSE(cmdline::isPlayMode("3", n));
    EXPECT_FALSE(cmdline::isPlayMode("1 ", n));
    EXPECT_FALSE(cmdline::isPlayMode("", n));
    // Twenty digits exceed a 64-bit integer, so this must be refused, not wrapped or clamped into
    // range.
    EXPECT_FALSE(cmdline::isWholeNumberIn("99999999999999999999", 1, 5, n));
    EXPECT_EQ(n, 100000) << "a rejected value leaves the old one";
}

}  // namespace
