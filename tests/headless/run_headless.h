#pragma once

// Runs the headless runner as a program from a test: scripts in temporary files, a data folder
// of the test's own, the output, errors and exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

// A path of this test process's own under the temporary folder: test runs of other trees on the
// same machine use the same folder at the same time.
inline std::string testPath(const std::string& name) {
    return testing::TempDir() + "tp" + std::to_string(getpid()) + "-" + name;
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

inline std::string writeScript(const std::string& name, const std::string& text) {
    std::string path = testPath(name);
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "w"), fclose);
    if (f) fputs(text.c_str(), f.get());
    return path;
}

}  // namespace headless_test
