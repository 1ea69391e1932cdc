#pragma once

#include <string>
#include <vector>

#include "score_server.h"

namespace tpserver {

struct ParsedServerOptions {
    ServerConfig config;
    std::string keyFile;  // --key-file: read by resolveKey
    std::string error;    // names the bad option or value
    bool help = false;
    bool version = false;
};

// tumbleport-server [--listen ADDR] [--port N] [--db PATH | --postgres CONNINFO]
//                   [--key KEY | --key-file PATH] [--web DIR] [--peer-limit N]
ParsedServerOptions parseServerOptions(const std::vector<std::string>& args);
const char* serverUsage();

// Settles the cipher key: --key, else the file of --key-file, else TUMBLEPORT_CIPHER_KEY
// (`environmentKey`, null when unset), else the shared default. False, with the reason in
// `parsed.error`, when the one given is not a key; the value is never part of the reason.
bool resolveKey(ParsedServerOptions& parsed, const char* environmentKey);

}  // namespace tpserver
