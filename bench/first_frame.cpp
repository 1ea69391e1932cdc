// bench_first_frame: the time from process start to the end of a program's first frame. Starts
// PROGRAM (given --first-frame-clock, so it prints "first frame: clock=SECONDS" on standard error
// at the end of its first frame) RUNS times, reading the monotonic clock just before each start,
// and prints the median, least and greatest time to that line, and the median time to exit.
// What it counts: exec, the dynamic loader, static set-up, main, the program's set-up and its
// first frame (update and draw).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kMark = "first frame: clock=";

const char* kUsage = "usage: bench_first_frame [--runs N] PROGRAM [ARGS...]\n";

struct Run {
    double firstFrameMs = -1;  // negative: the program never printed its mark
    double exitMs = 0;
    int status = 0;
    std::string errors;  // the program's standard error, but for the mark
};

double millisSinceEpoch(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// Splits the text read so far into lines; a line with the mark gives the first frame's time.
void takeLines(std::string& pending, double startMs, Run& run) {
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        std::string line = pending.substr(0, end);
        if (size_t at = line.find(kMark); at != std::string::npos && run.firstFrameMs < 0)
            run.firstFrameMs =
                std::strtod(line.c_str() + at + std::string(kMark).size(), nullptr) * 1000.0 -
                startMs;
        else
            run.errors += line + "\n";
    }
}

bool runOnce(char** argv, Run& run) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    Clock::time_point start = Clock::now();
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        std::fprintf(stderr, "bench_first_frame: cannot start %s\n", argv[0]);
        return false;
    }
    std::string pending;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        pending.append(buf, size_t(n));
        takeLines(pending, millisSinceEpoch(start), run);
    }
    run.errors += pending;  // a last line without its newline
    close(fds[0]);
    waitpid(pid, &run.status, 0);
    run.exitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5, first = 1;
    if (argc > 1 && std::string(argv[1]) == "--help") return std::printf("%s", kUsage), 0;
    if (argc > 2 && std::string(argv[1]) == "--runs") {
        runs = std::atoi(argv[2]);
        first = 3;
        if (runs <= 0) return std::fprintf(stderr, "bench_first_frame: bad --runs\n%s", kUsage), 2;
    }
    if (first >= argc) return std::fprintf(stderr, "bench_first_frame: no PROGRAM\n%s", kUsage), 2;

    std::vector<double> firstFrame, exitTimes;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!runOnce(argv + first, run)) return 1;
        if (run.firstFrameMs < 0 || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
            std::fprintf(stderr,
                         "bench_first_frame: %s drew no first frame or failed; it said:\n%s",
                         argv[first], run.errors.c_str());
            return 1;
        }
        firstFrame.push_back(run.firstFrameMs);
        exitTimes.push_back(run.exitMs);
    }
    std::printf("first_frame_ms median=%.2f min=%.2f max=%.2f exit_ms median=%.2f runs=%d\n",
                median(firstFrame), *std::min_element(firstFrame.begin(), firstFrame.end()),
                *std::max_element(firstFrame.begin(), firstFrame.end()), median(exitTimes), runs);
    return 0;
}
