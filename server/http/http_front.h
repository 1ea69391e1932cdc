#pragma once

#include <memory>
#include <string>

#include "http/front_limits.h"
#include "http/metrics.h"
#include "log_queue.h"
#include "routes.h"

namespace tpserver {

// The event-driven HTTP front end: a few threads that read and write every connection without
// blocking, and a pool of storage workers for the routes that need the database (unless the
// storage takes the call itself and calls back when it is done). Requests that need none
// (metrics, flags, the web site) never wait for one.
class HttpFront {
  public:
    // Binds `listen`:`port` (0: any free port) and starts answering. Nothing, with the reason
    // in `error`, when the address cannot be used (a port already in use says so).
    static std::unique_ptr<HttpFront> open(const std::string& listen, int port,
                                           const FrontLimits& limits, Routes& routes,
                                           Metrics& metrics, LogQueue& log, std::string* error);
    ~HttpFront();

    int port() const;
    // Stops accepting, lets the requests in progress finish for at most the stop grace, then
    // closes every connection.
    void shutdown();

    struct Impl;

  private:
    explicit HttpFront(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tpserver
