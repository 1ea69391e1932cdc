#pragma once

// Runs the headless runner as a program from a test: scripts in temporary files, a data folder
// of the test's own, the output, errors and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace headless_test {
struct Result {
    std::string out, err;
    int status = -1;
};

inline std::string readAll(FILE* f) {
    std::string text;
    std::array<char, 4096> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), f)) > 0;) text.append(buf.data(), n);
    return text;
}

// A folder of this test process's own under the temporary folder (test runs of other trees on
// the same machine use that folder at the same time), removed with all it holds when the process
// ends.
inline const std::string& testFolder() {
    static const struct Folder {
        std::string path = testing::TempDir() + "tp" + std::to_string(getpid());
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// A path in this test process's own folder.
inline std::string testPath(const std::string& name) {
    return testFolder() + "/" + name;
}

// Runs the runner with `args` (shell words), after the shell's `env` assignments; its standard
// output, standard error and status.
inline Result runHeadless(const std::string& args, const std::string& env = "") {
    Result r;
    std::string errFile = testPath(std::string("stderr-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string cmd = env + std::string(HEADLESS_BINARY) + " " + args + " 2>'" + errFile + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    r.out = readAll(pipe);
    r.status = pclose(pipe);
    {
        std::unique_ptr<FILE, int (*)(FILE*)> err(fopen(errFile.c_str(), "r"), fclose);
        if (err) r.err = readAll(err.get());
    }
    std::remove(errFile.c_str());
    return r;
}

// A data folder of the test's own, so no run touches the user's saved progress.
inline std::string dataDir(const std::string& name) {
    std::string dir = testPath("headless-" + name);
    std::system(("rm -rf '" + dir + "'").c_str());
    return dir;
}

// Starts the runner with `args` and TMPDIR set to `tmpDir`, without waiting for it; its pid, or
// -1.
inline pid_t startHeadless(std::vector<std::string> args, const std::string& tmpDir) {
    args.insert(args.begin(), HEADLESS_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"TMPDIR=" + tmpDir};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Interrupts the run `pid` with `signal` once `ready` holds (checked every 50 ms, for at most
// a minute); the exit status it then ends with, or -1 when it did not exit.
template <class Ready>
int interruptWhen(pid_t pid, int signal, Ready ready) {
    for (int i = 0; i < 1200 && !ready(); ++i) usleep(50000);
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string writeScript(const std::string& name, const std::string& text) {
    std::string path = testPath(name);
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "w"), fclose);
    if (f) fputs(text.c_str(), f.get());
    return path;
}

}  // namespace headless_test
