#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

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

struct ParseResult {
    std::vector<Command> commands;
    std::string error;  // empty when the whole script is valid
};

// Reads a script: one command a line, '#' starts a comment, blank lines are skipped. Every
// command is checked for its name, its argument count and the type and range of each argument
// before anything runs.
ParseResult parseScript(std::istream& in);

}  // namespace headless
