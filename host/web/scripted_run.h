#pragma once

#include <string>

#include "page_options.h"

namespace web {

struct ScriptedResult {
    std::string dumps;  // one JSON object a line
    std::string error;  // empty when the run went through
    double millisAfterFirstFrame = 0;  // from the end of the first frame to the end of the run
};

// Runs the script in `options.scriptFile` as the headless runner does, as fast as it can: the
// same game host, dump sections and commands, in a fresh data folder. Without a server, the
// script's answer commands answer the game's requests.
ScriptedResult runScript(const PageOptions& options);

}  // namespace web
