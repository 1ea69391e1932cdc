#pragma once

#include <optional>
#include <string>
#include <vector>

namespace web {

// What the page asks for, from its address (index.html?seed=N&start=SCENE&mode=M&round=R
// &script=PATH&repeat=N&server=URL&bot=1&mute=1), handed to the program as "--name value"
// arguments.
struct PageOptions {
    std::optional<long> seed;
    std::string startScene;
    int mode = 0, round = 0;
    std::string serverUrl;   // the score server; empty in a scripted run without server=
    std::string scriptFile;  // the fetched script in the page's file system: a scripted run
    std::string scriptName;  // the script's address, for messages
    int repeat = 1;          // times the script is run, each a fresh game; the last one reports
    bool bot = false;
    bool mute = false;
};

struct ParsedPageOptions {
    PageOptions options;
    std::string error;  // empty when every argument was good
};

ParsedPageOptions parsePageOptions(const std::vector<std::string>& args);

}  // namespace web
