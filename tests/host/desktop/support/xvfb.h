#pragma once

#include <sys/types.h>

#include <string>

namespace desktop::test {

// A virtual X display for one test or benchmark: Xvfb on a free display number, local
// connections only (no TCP). DISPLAY points at it while it runs; it stops when this goes.
class Xvfb {
  public:
    // Whether an Xvfb program is on the PATH.
    static bool installed();

    Xvfb() = default;
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Starts the server and waits until it takes connections; false with `error` set on failure.
    bool start(std::string& error);
    void stop();
    // ":N"
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace desktop::test
