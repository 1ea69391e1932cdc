#pragma once

#include <chrono>
#include <string>

namespace tptest {

// A plain TCP connection to a loopback port, from a chosen loopback address (the whole of
// 127.0.0.0/8 is this machine), for clients that misbehave on purpose.
class RawConnection {
  public:
    RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes);
    // What arrives within `limit`, until the server closes or `limit` passes.
    std::string receive(std::chrono::milliseconds limit);
    // Whether the server closed the connection within `limit` (what it sent before is skipped).
    bool closedWithin(std::chrono::milliseconds limit);

  private:
    int fd_ = -1;
    bool closed_ = false;
};

}  // namespace tptest
