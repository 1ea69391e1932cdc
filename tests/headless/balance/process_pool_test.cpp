// The pool runs every child, a few at a time, and tells how each ended: a crash, a hang or a
// flood of output fails only that child's run.
#include <gtest/gtest.h>

#include <map>

#include "process_pool.h"
#include "run_headless.h"

namespace balance {
namespace {

std::vector<std::string> sh(const std::string& script) {
    return {"/bin/sh", "-c", script};
}

// A child has printed all it had to once it printed "done".
bool saidDone(size_t, const std::string& out) {
    return out.find("done\n") != std::string::npos;
}

std::map<size_t, ChildOutcome> runAll(const std::vector<std::vector<std::string>>& commands,
                                      const PoolLimits& limits) {
    std::map<size_t, ChildOutcome> outcomes;
    runPool(commands, limits, saidDone, [&](size_t i, ChildOutcome o) {
        EXPECT_FALSE(outcomes.count(i)) << "child " << i << " reported twice";
        outcomes[i] = std::move(o);
    });
    return outcomes;
}

TEST(ProcessPool, TellsHowEachChildEnded) {
    PoolLimits limits;
    limits.slots = 4;
    limits.timeLimit = std::chrono::milliseconds(1500);
    limits.exitGrace = std::chrono::milliseconds(1000);
    limits.maxOutput = 1000;
    auto started = std::chrono::steady_clock::now();
    auto out = runAll({sh("echo one; echo two >&2"),
                       sh("echo partial; kill -SEGV $$"),
                       sh("exit 7"),
                       sh("read line; echo \"[$line]\""),  // standard input is empty
                       sh("sleep 30"),
                       sh("head -c 5000 /dev/zero | tr '\\0' x"),
                       {"/nonexistent/program"},
                       sh("echo done; sleep 30"),  // hangs on its way out
                       sh("echo done; sleep 0.1; echo late")},
                      limits);
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0].out, "one\n");
    EXPECT_EQ(out[0].errHead, "two\n");
    EXPECT_EQ(out[0].exitCode, 0);
    EXPECT_EQ(out[1].out, "partial\n");
    EXPECT_EQ(out[1].signal, SIGSEGV);
    EXPECT_EQ(out[2].exitCode, 7);
    EXPECT_EQ(out[3].out, "[]\n");
    EXPECT_TRUE(out[4].timedOut);
    EXPECT_EQ(out[4].signal, SIGKILL);
    EXPECT_TRUE(out[5].outputCut);
    EXPECT_EQ(out[5].out.size(), 1000u);
    EXPECT_EQ(out[5].exitCode, 0);
    EXPECT_NE(out[6].startError.find("/nonexistent/program"), std::string::npos);
    EXPECT_TRUE(out[7].answered);
    EXPECT_TRUE(out[7].timedOut);
    EXPECT_EQ(out[8].out, "done\nlate\n");  // within its grace
    EXPECT_FALSE(out[8].timedOut);
    // The children ran side by side, and the hung ones were killed at their limits.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(ProcessPool, RunsNoMoreChildrenAtOnceThanItsSlots) {
    // Each child notes its start and end in a shared file; at no point are more than two
    // children between their start and end.
    std::string log = headless_test::testPath("pool-slots.log");
    std::remove(log.c_str());
    std::vector<std::vector<std::string>> commands(
        6, sh("echo start >> '" + log + "'; sleep 0.5; echo end >> '" + log + "'"));
    PoolLimits limits;
    limits.slots = 2;
    auto out = runAll(commands, limits);
    EXPECT_EQ(out.size(), 6u);
    FILE* f = fopen(log.c_str(), "r");
    ASSERT_TRUE(f);
    int running = 0, most = 0;
    char word[16];
    while (fscanf(f, "%15s", word) == 1) {
        running += std::string(word) == "start" ? 1 : -1;
        most = std::max(most, running);
    }
    fclose(f);
    std::remove(log.c_str());
    EXPECT_EQ(most, 2);
    EXPECT_EQ(running, 0);
}

TEST(ProcessPool, KeepsTheStartAndEndOfALongErrorOutput) {
    PoolLimits limits;
    auto out = runAll(
        {sh("echo first >&2; head -c 20000 /dev/zero | tr '\\0' y >&2; echo; echo last >&2")},
        limits);
    EXPECT_EQ(out[0].errHead.substr(0, 6), "first\n");
    EXPECT_EQ(out[0].errTail.substr(out[0].errTail.size() - 5), "last\n");
}

}  // namespace
}  // namespace balance
