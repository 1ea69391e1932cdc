/*
 * Runs an Xvfb child process and points DISPLAY at it while it is up. start() forks, the child
 * execs the server with the write end of a pipe, and the parent reads the display number from the
 * other end. stop() ends the child and puts the earlier DISPLAY back. A positive pid_ means there
 * is a child to end and a non-empty display_ that DISPLAY was changed, so stop() also works after
 * a failed start or a second time.
 */
#include "xvfb.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace desktop::test {
namespace {

// Polls every 10 ms, so 5000 means about 500 tries, and reaps the child once it has ended; false
// when the time runs out first.
bool waitExit(pid_t pid, int millis) {
    for (int waited = 0; waited < millis; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        usleep(10000);
    }
    return false;
}

}  // namespace

bool Xvfb::installed() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, colon)) / "Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return true;
        // npos + 1 wraps to 0, so without this break the last entry would be tried for ever.
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return false;
}

bool Xvfb::start(std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid_ == 0) {
        close(fds[0]);
        // The server goes with the test process, even one that dies (a crash, a leak report),
        // so it never outlives the test nor holds its output open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would ever come; a changed parent
        // pid shows that case.
        if (getppid() != parent) _exit(1);
        // Xvfb picks a free display number itself and writes it to the pipe once it is ready.
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held its own write end, a child that died early would show only as the 15 s
    // poll timeout, not as end of file.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    size_t end = number.find('\n');
    if (end == std::string::npos || end == 0) {
        error = "Xvfb did not report a display";
        stop();
        return false;
    }
    display_ = ":" + number.substr(0, end);
    if (const char* old = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = old;
    }
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

void Xvfb::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!waitExit(pid_, 5000)) {
        kill(pid_, SIGKILL);
        waitExit(pid_, 5000);
    }
    pid_ = -1;
    if (display_.empty()) return;
    if (hadDisplay_) {
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    display_.clear();
}

}  // namespace desktop::test
