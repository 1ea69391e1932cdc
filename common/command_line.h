#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cmdline {

// The command line of one program, read by CLI11: options in any order, a value after its
// option or after '=', every value of a repeated option read in turn (the last one stays).
// Each value goes to the program's own reader, which stores it or says why it is wrong. A fault
// comes back as one line that names the option; the program prints it with its usage and exits 2.
class CommandLine {
  public:
    // A check or a store of one option's values: empty when they are right, else why not.
    using Reader = std::function<std::string(const std::vector<std::string>& values)>;

    // `context` ends the message for what is no option of this program (" for --balance").
    explicit CommandLine(std::string context = "");
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option without a value, such as "--mute".
    void flag(const std::string& name, bool& out);
    // An option followed by one value; an empty value counts as none: `whenEmpty` is the fault
    // (by default "NAME needs a value").
    void option(const std::string& name, std::function<std::string(const std::string&)> read,
                std::string whenEmpty = "");
    // An option whose value is kept as it is (not empty).
    void text(const std::string& name, std::string& out, std::string whenEmpty = "");
    // An option followed by `count` values; fewer give `missing` as the fault.
    void option(const std::string& name, int count, std::string missing, Reader read);
    // Arguments that are no option go to `out` in order; without this they are faults.
    void arguments(std::vector<std::string>& out);
    // An option that asks for something other than a run, such as "--version": where it stands,
    // as where --help stands, nothing else is read.
    void request(const std::string& name, bool& out);
    // What a non-option argument is called in its fault (default "unknown option").
    void calledWhenNoOption(std::string what);

    // Reads `args` (without the program's name); empty, or the first fault. --help or -h anywhere
    // asks for the usage: then nothing else is read (the first of it and the requests counts).
    std::string parse(const std::vector<std::string>& args);
    bool helpAsked() const { return help_; }

  private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
    std::string context_;
    std::string noOptionWord_ = "unknown option";
    std::vector<std::string>* arguments_ = nullptr;
    std::vector<std::pair<std::string, bool*>> requests_;
    bool help_ = false;
};

// The arguments of main without the program's name.
std::vector<std::string> argumentsOf(int argc, char** argv);

}  // namespace cmdline
