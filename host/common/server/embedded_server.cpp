/*
 * Opens a score server on the loopback interface, starts it and then points the game's server base
 * address at it; when the open fails, the base address stays as it was.
 */
#include "embedded_server.h"

#include <filesystem>

#include "engine/log.h"
#include "online/ServerSettings.h"

namespace hostcommon {

std::unique_ptr<tpserver::ScoreServer> startEmbeddedServer(const std::string& dataDir) {
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    tpserver::ServerConfig config;
    config.listen = "127.0.0.1";
    // Zero lets the system pick a free port, so the address below is built from server->port().
    config.port = 0;
    config.databasePath = (std::filesystem::path(dataDir) / "scores.db").string();
    config.log = [](const std::string& line) { eng::log::line("score server: " + line); };
    std::string problem;
    auto server = tpserver::ScoreServer::open(config, &problem);
    if (!server) {
        eng::log::line("score server: cannot start: " + problem);
        return nullptr;
    }
    server->start();
    ServerSettings::setBaseAddress("http://127.0.0.1:" + std::to_string(server->port()) + "/");
    eng::log::linef("score server: embedded on loopback port %d", server->port());
    return server;
}

}  // namespace hostcommon
