/*
 * Pairs CLI11 options with reader callbacks, then runs a command line through them. Registration
 * comes first and keeps references to the caller's variables, so those must outlive the parse.
 * Parsing looks for help and requests, lets CLI11 split the rest, hands out the plain arguments
 * and then runs the readers. It stops at the first fault, and whatever was stored before that
 * fault stays stored.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace cmdline {

struct CommandLine::Parser {
    struct Entry {
        CLI::Option* option;
        int count;  // values that follow it; 0 for a flag
        std::string missing;
        Reader read;
    };
    CLI::App app;
    std::vector<Entry> entries;

    Parser() {
        app.set_help_flag();  // --help is the program's own, with its own usage text
        app.allow_extras();   // what is no option comes back to be named or kept
    }

    // The pointer is good only until the next registration, which may move the entries.
    Entry* entryOf(const CLI::Option* option) {
        for (Entry& e : entries)
            if (e.option == option) return &e;
        return nullptr;
    }
};

CommandLine::CommandLine(std::string context)
    : parser_(std::make_unique<Parser>()), context_(std::move(context)) {}

// Defined here, where Parser is complete, because the unique_ptr needs its full type to delete it.
CommandLine::~CommandLine() = default;

void CommandLine::flag(const std::string& name, bool& out) {
    // CLI11 sets `out` itself while it parses, so the entry needs no reader, and its count of 0
    // makes parse pass over it.
    parser_->entries.push_back({parser_->app.add_flag(name, out), 0, {}, {}});
}

void CommandLine::option(const std::string& name,
                         std::function<std::string(const std::string&)> read,
                         std::string whenEmpty) {
    if (whenEmpty.empty()) whenEmpty = name + " needs a value";
    option(name, 1, name + " needs a value",
           [whenEmpty, read = std::move(read)](const std::vector<std::string>& values) {
               return values[0].empty() ? whenEmpty : read(values[0]);
           });
}

void CommandLine::text(const std::string& name, std::string& out, std::string whenEmpty) {
    option(
        name,
        [&out](const std::string& v) {
            out = v;
            return std::string();
        },
        std::move(whenEmpty));
}

void CommandLine::option(const std::string& name, int count, std::string missing, Reader read) {
    // Fewer values than `count` are taken too, so that the fault is ours to word.
    CLI::Option* option = parser_->app.add_option(name)->expected(0, count)->multi_option_policy(
        CLI::MultiOptionPolicy::TakeAll);
    parser_->entries.push_back({option, count, std::move(missing), std::move(read)});
}

void CommandLine::arguments(std::vector<std::string>& out) {
    arguments_ = &out;
}

void CommandLine::request(const std::string& name, bool& out) {
    requests_.emplace_back(name, &out);
}

void CommandLine::calledWhenNoOption(std::string what) {
    noOptionWord_ = std::move(what);
}

std::string CommandLine::parse(const std::vector<std::string>& args) {
    // The raw words are scanned before CLI11 sees them, so a match counts even where it stands as
    // another option's value, and no flag or reader has run yet.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            help_ = true;
            return {};
        }
        for (auto& [name, out] : requests_)
            if (arg == name) {
                *out = true;
                return {};
            }
    }
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 reads from the back
    try {
        parser_->app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return e.what();
    }
    for (const std::string& extra : parser_->app.remaining()) {
        // A lone "-" is too short to be an option and is kept as an argument.
        bool looksLikeOption = extra.size() > 1 && extra[0] == '-';
        if (looksLikeOption) return "unknown option " + extra + context_;
        if (!arguments_) return noOptionWord_ + " " + extra + context_;
        arguments_->push_back(extra);
    }
    // Each option's values are read in the order the options first stand on the line.
    std::vector<const CLI::Option*> done;
    for (const CLI::Option* option : parser_->app.parse_order()) {
        // A repeated option is listed once per use, but its results already hold the values of all
        // uses, so it is handled only the first time.
        if (std::find(done.begin(), done.end(), option) != done.end()) continue;
        done.push_back(option);
        Parser::Entry* entry = parser_->entryOf(option);
        if (!entry || entry->count == 0) continue;
        std::vector<std::string> values = option->results();
        // An option given without a value leaves one empty value behind.
        if (values.empty() || values.size() % size_t(entry->count) != 0) return entry->missing;
        // With a count of 2, two uses giving 1 2 and 3 4 arrive as four values and are read as (1,
        // 2), then (3, 4). Three values would have returned `missing` before any was read.
        for (size_t at = 0; at < values.size(); at += size_t(entry->count)) {
            std::vector<std::string> one(values.begin() + long(at),
                                         values.begin() + long(at) + entry->count);
            if (std::string why = entry->read(one); !why.empty()) return why;
        }
    }
    return {};
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    // With an argc of 0 the min keeps the start from passing the end.
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

}  // namespace cmdline
