#pragma once

#include <chrono>

namespace tpserver {

// How long and how much one client may hold the server.
struct FrontLimits {
    // A request's head and body must arrive whole within this time of its first byte (or of the
    // previous answer on the same connection).
    std::chrono::milliseconds requestDeadline{10000};
    // A connection with nothing to read or write for this long is closed; between requests too.
    int idleTimeoutSeconds = 5;
    int requestsPerConnection = 1000;  // then the answer closes the connection
    int connectionsPerPeer = 64;       // 0: no limit (behind a proxy every peer is the proxy)
    int maxConnections = 20000;
    // How long a request may wait for a storage worker.
    std::chrono::milliseconds storageWait{2000};
    // How long requests in progress may finish at a stop.
    std::chrono::milliseconds stopGrace{2000};
};

}  // namespace tpserver
