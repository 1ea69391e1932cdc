#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "whole_number.h"

namespace headless {

// One line of a run script, e.g. "frames 10", "down 0 240 160", "text hello world".
struct Command {
    std::string name;
    // For "text" and "answer": the rest of the line as one argument; for "set": key, type
    // (bool, int, double or text) and value (for text the rest of the line).
    std::vector<std::string> args;
    // The value of every numeric argument, in order, read and range-checked when the script is
    // parsed: touch ids and frame counts fit an int, coordinates a float, "set" values their type.
    std::vector<double> numbers;
    int line = 0;
};

// The highest round a run may start at.
using cmdline::kMaxRound;

// How a run starts, from the commands a script may begin with (a recorded session's header):
// "seed N", "lang CODE", "start SCENE", "mode 1|2", "round N" and "preset KEY TYPE VALUE" (a
// persisted key written before the game starts). The runner's options override them.
struct ScriptHeader {
    bool given = false;  // the script has a header
    std::optional<long> seed;
    std::string language, startScene;
    int mode = 0, round = 0;       // 0: not given
    std::vector<Command> presets;  // args as for "set"
};

struct ParseResult {
    ScriptHeader header;
    std::vector<Command> commands;
    std::string error;  // empty when the whole script is valid
};

// Reads a script: one command a line, '#' starts a comment, blank lines are skipped. Every
// command is checked for its name, its argument count and the type and range of each argument
// before anything runs.
ParseResult parseScript(std::istream& in);

}  // namespace headless
