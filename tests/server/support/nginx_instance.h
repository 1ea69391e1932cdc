#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tptest {

// Debian's nginx as the reverse proxy of server/deploy/tumbleport.conf, with the listening port
// and the servers' ports of this run, in a temporary folder, its workers unprivileged ("nobody"
// when the tests run as root). Stopped and removed at the end. `port()` is 0, with the reason in
// `problem()`, when it could not be started.
class NginxInstance {
  public:
    explicit NginxInstance(const std::vector<int>& serverPorts);
    ~NginxInstance();
    NginxInstance(const NginxInstance&) = delete;
    NginxInstance& operator=(const NginxInstance&) = delete;

    int port() const { return port_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string dir_, problem_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace tptest
