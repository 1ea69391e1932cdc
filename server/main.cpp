// tumbleport-server: the score server the game's online features talk to; see --help.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "score_server.h"
#include "project_version.h"
#include "server_options.h"

namespace {

// Many client connections each hold a descriptor: the soft limit goes up to the hard one.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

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
    if (parsed.error.empty()) tpserver::resolveKey(parsed, std::getenv("TUMBLEPORT_CIPHER_KEY"));
    if (!parsed.error.empty()) {
        std::cerr << "tumbleport-server: " << parsed.error << "\n" << tpserver::serverUsage();
        return 2;
    }
    raiseDescriptorLimit();
    // SIGINT and SIGTERM go to one waiting thread, which stops the server; the server's own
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
              << (parsed.config.webDir.empty() ? "" : ", web site " + parsed.config.webDir)
              << ")" << std::endl;
    std::thread([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->stop();
    }).detach();
    server->serve();
    server.reset();
    std::cerr << "tumbleport-server: stopped\n";
    return 0;
}
