#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tptest {

// The tumbleport-server program in a process of its own, its standard error in a file. Killed
// (SIGKILL) if still running when the object goes.
class ServerProcess {
  public:
    // Starts the program with `args` (and `env` added to the environment, "NAME=value").
    ServerProcess(const std::vector<std::string>& args, const std::string& logFile,
                  const std::vector<std::string>& env = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port it says it listens on, once it does; 0 when it exited first or took too long.
    int waitForPort(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Its exit status once it has ended within `limit`; -1 when it still runs.
    int waitForExit(std::chrono::milliseconds limit);
    void signal(int number);
    std::string log() const;
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = 0;
    std::string logFile_;
    int status_ = -1;
};

}  // namespace tptest
