#pragma once

#include <memory>
#include <string>

#include "score_server.h"

namespace hostcommon {

// The score server inside the desktop program: started on a free loopback port with its
// database ("scores.db") in `dataDir`, and made the game's server base address. Nothing, after a
// log line, when it cannot start; the game then meets network failures as it would on a phone.
std::unique_ptr<tpserver::ScoreServer> startEmbeddedServer(const std::string& dataDir);

}  // namespace hostcommon
