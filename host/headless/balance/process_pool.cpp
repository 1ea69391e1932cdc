#include "process_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <string_view>

extern char** environ;

namespace balance {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kErrKept = 2048;

struct Child {
    size_t index = 0;
    pid_t pid = -1;
    int outFd = -1, errFd = -1;
    Clock::time_point deadline;
    ChildOutcome outcome;
};

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Starts `argv` with its standard output and error on pipes; false with the reason set when
// it cannot.
bool spawnChild(const std::vector<std::string>& argv, Child& child) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        child.outcome.startError = std::string("pipe: ") + strerror(errno);
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        child.outcome.startError = std::string("pipe: ") + strerror(errno);
        close(out[0]);
        close(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int rc = posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        child.outcome.startError = argv[0] + ": " + strerror(rc);
        close(out[0]);
        close(err[0]);
        return false;
    }
    child.outFd = out[0];
    child.errFd = err[0];
    fcntl(child.outFd, F_SETFL, O_NONBLOCK);
    fcntl(child.errFd, F_SETFL, O_NONBLOCK);
    return true;
}

// Reads what is there on `fd` into `head` until it holds `keep` bytes, the rest into `tail`,
// which keeps its last `keep` bytes when `cut` is null and stops with `cut` set otherwise. Closes
// `fd` at the end of the stream. True when it read something.
bool drain(int& fd, std::string& head, std::string* tail, size_t keep, bool* cut) {
    char buf[8192];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) {
        closeFd(fd);
        return false;
    }
    std::string_view got(buf, size_t(n));
    size_t room = keep - std::min(keep, head.size());
    head.append(got.substr(0, room));
    got.remove_prefix(std::min(room, got.size()));
    if (got.empty()) return true;
    if (cut) {
        *cut = true;
        return true;
    }
    tail->append(got);
    if (tail->size() > keep) tail->erase(0, tail->size() - keep);
    return true;
}

bool readSome(Child& c, int fd, const PoolLimits& limits) {
    if (fd == c.outFd)
        return drain(c.outFd, c.outcome.out, nullptr, limits.maxOutput, &c.outcome.outputCut);
    return drain(c.errFd, c.outcome.errHead, &c.outcome.errTail, kErrKept, nullptr);
}

// What is left in a pipe of a child that has ended.
void readRest(Child& c, int& fd, const PoolLimits& limits) {
    while (fd >= 0 && readSome(c, fd, limits)) {
    }
    closeFd(fd);
}

// True when the child has ended and been reaped.
bool reap(Child& child) {
    int status = 0;
    pid_t r = waitpid(child.pid, &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR)) return false;
    if (r == child.pid) {
        if (WIFEXITED(status)) child.outcome.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) child.outcome.signal = WTERMSIG(status);
    }
    return true;
}

// Ends every child still running and reaps it; what they printed is dropped.
void stopAll(std::list<Child>& running) {
    for (Child& c : running) kill(c.pid, SIGTERM);
    for (Child& c : running) {
        while (waitpid(c.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        closeFd(c.outFd);
        closeFd(c.errFd);
    }
    running.clear();
}

}  // namespace

void runPool(const std::vector<std::vector<std::string>>& commands, const PoolLimits& limits,
             const Answered& answered, const std::function<void(size_t, ChildOutcome)>& done) {
    std::list<Child> running;
    size_t next = 0;
    while (next < commands.size() || !running.empty()) {
        if (limits.stop && limits.stop()) {
            stopAll(running);
            return;
        }
        while (next < commands.size() && int(running.size()) < std::max(limits.slots, 1)) {
            Child child;
            child.index = next++;
            child.deadline = Clock::now() + limits.timeLimit;
            if (spawnChild(commands[child.index], child))
                running.push_back(std::move(child));
            else
                done(child.index, std::move(child.outcome));
        }

        std::vector<pollfd> fds;
        for (Child& c : running)
            for (int fd : {c.outFd, c.errFd})
                if (fd >= 0) fds.push_back({fd, POLLIN, 0});
        // Children whose pipes are closed are looked at again shortly, until they are reaped.
        poll(fds.data(), fds.size(), fds.size() == running.size() * 2 ? 100 : 20);

        for (auto it = running.begin(); it != running.end();) {
            Child& c = *it;
            size_t printed = c.outcome.out.size();
            for (const pollfd& p : fds)
                if ((p.revents & (POLLIN | POLLHUP | POLLERR)) &&
                    (p.fd == c.outFd || p.fd == c.errFd))
                    readSome(c, p.fd, limits);
            if (!c.outcome.answered && c.outcome.out.size() > printed &&
                answered(c.index, c.outcome.out)) {
                c.outcome.answered = true;
                c.deadline = std::min(c.deadline, Clock::now() + limits.exitGrace);
            }
            if (reap(c)) {
                // What it wrote is all in the pipes now; a process it left behind holding them
                // open must not keep the run from ending.
                readRest(c, c.outFd, limits);
                readRest(c, c.errFd, limits);
                done(c.index, std::move(c.outcome));
                it = running.erase(it);
                continue;
            }
            if (!c.outcome.timedOut && Clock::now() > c.deadline) {
                c.outcome.timedOut = true;
                kill(c.pid, SIGKILL);
            }
            ++it;
        }
    }
}

}  // namespace balance
