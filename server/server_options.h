#pragma once

#include <string>
#include <vector>

#include "score_server.h"

namespace tpserver {

struct ParsedServerOptions {
    ServerConfig config;
    std::string error;  // names the bad option or value
    bool help = false;
    bool version = false;
};

// tumbleport-server [--listen ADDR] [--port N] [--db PATH | --postgres CONNINFO] [--key KEY]
ParsedServerOptions parseServerOptions(const std::vector<std::string>& args);
const char* serverUsage();

}  // namespace tpserver
