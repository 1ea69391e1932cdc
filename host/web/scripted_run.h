#pragma once

#include <string>
#include <vector>

#include "page_options.h"

namespace web {

struct ScriptedResult {
    std::string dumps;  // one JSON object a line
    std::string error;  // empty when the run went through
    // Each run's time from the end of its first frame to its end, in the order they ran.
    std::vector<double> runMillis;
};

// Runs the script in `options.scriptFile` as the headless runner does, as fast as it can: the
// same game host, dump sections and commands, in a fresh data folder. Without a server, the
// script's answer commands answer the game's requests. With `options.repeat` above 1 it runs
// again, each time a fresh game as in a new runner process (the browser meanwhile compiles the
// code the runs use with its optimising compiler); the dumps and the error are the last run's.
ScriptedResult runScript(const PageOptions& options);

}  // namespace web
