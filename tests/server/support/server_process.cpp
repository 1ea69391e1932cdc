/*
 * Starts the server program with fork and execve, and follows it through its log file and waitpid.
 * The child's standard error goes to that file, where waitForPort looks for the line naming the
 * port. waitForExit reaps the child and keeps its status in status_; a value of 0 or more there
 * tells the other methods that the pid is no longer theirs to signal.
 */
#include "server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

extern char** environ;

namespace tptest {

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& logFile,
                             const std::vector<std::string>& env)
    : logFile_(logFile) {
    std::vector<std::string> argvText = {TP_SERVER_PROGRAM};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.push_back(*e);
    envText.insert(envText.end(), env.begin(), env.end());
    // Built before the fork: only async-signal-safe calls between fork and exec.
    std::vector<char*> argv, envp;
    // These pointers lead into argvText and envText, so both lists must be complete by now and
    // stay alive until execve.
    for (auto& a : argvText) argv.push_back(a.data());
    for (auto& e : envText) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a failed test
        int err = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Status 127 also reports a failed execve, so either failure reaches waitForExit as an
        // ordinary exit.
        if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

ServerProcess::~ServerProcess() {
    // A reaped pid may already belong to another process, so the kill is limited to a child not
    // yet waited for.
    if (pid_ > 0 && status_ < 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

int ServerProcess::waitForPort(std::chrono::milliseconds limit) {
    const std::regex listening("listening on \\S+ port ([0-9]+)");
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::smatch m;
        std::string text = log();
        if (std::regex_search(text, m, listening)) return std::stoi(m[1].str());
        // A zero limit makes this a single check without sleeping; it ends the wait early when the
        // server has died.
        if (waitForExit(std::chrono::milliseconds(0)) >= 0) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

int ServerProcess::waitForExit(std::chrono::milliseconds limit) {
    if (status_ >= 0 || pid_ <= 0) return status_;
    auto end = std::chrono::steady_clock::now() + limit;
    // The body runs before the time is tested, so a limit of zero still polls once.
    do {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Death by a signal is reported as 128 plus its number, as shells do: SIGKILL, 9,
            // gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (limit.count() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

void ServerProcess::signal(int number) {
    if (pid_ > 0 && status_ < 0) ::kill(pid_, number);
}

std::string ServerProcess::log() const {
    std::ifstream in(logFile_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tptest
