#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dump_json.h"

namespace headless {

// What a numbered request asked the activity for.
struct AskedRequest {
    std::string url;
    bool webView = false;
};

// What the dump shows of the host's activity.
struct ActivityView {
    std::function<std::string()> callsJson;  // "java": its calls since the previous dump
    std::function<std::optional<AskedRequest>(int32_t id)> request;  // none when unknown
};

// The running scene: "title", "options", "tutorial", "lobby", "play", "none" or "unknown".
std::string sceneName();

// The sections of a state dump of the running game, in order, for any host: the runner's
// dumps and the desktop program's final one are the same format.
std::vector<Section> gameSections(ActivityView activity);

}  // namespace headless
