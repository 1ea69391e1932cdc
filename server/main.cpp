// tumbleport-server: the score server the game's online features talk to; see --help.
#include <csignal>
#include <iostream>
#include <thread>

#include "score_server.h"
#include "project_version.h"
#include "server_options.h"

int main(int argc, char** argv) {
    tpserver::ParsedServerOptions parsed =
        tpserver::parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << tpserver::serverUsage();
        return 0;
    }
    if (parsed.version) {
        std::cout << "tumbleport-server " TP_VERSION_TEXT "\n";
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "tumbleport-server: " << parsed.error << "\n" << tpserver::serverUsage();
        return 2;
    }
    // SIGINT and SIGTERM go to one waiting thread, which stops the listener; the server's own
    // threads inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    auto server = tpserver::ScoreServer::open(parsed.config, &error);
    if (!server) {
        std::cerr << "tumbleport-server: " << error << "\n";
        return 1;
    }
    std::cerr << "tumbleport-server: listening on " << parsed.config.listen << " port "
              << server->port() << " ("
              << (parsed.config.postgres.empty() ? "SQLite " + parsed.config.databasePath
                                                 : std::string("PostgreSQL"))
              << ")\n";
    std::thread([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->stop();
    }).detach();
    server->serve();
    std::cerr << "tumbleport-server: stopped\n";
    return 0;
}
