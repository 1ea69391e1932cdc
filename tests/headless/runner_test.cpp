#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct Result {
    std::string out;
    int status = -1;
};

Result runHeadless(const std::string& args) {
    Result r;
    std::string cmd = std::string(HEADLESS_BINARY) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    r.status = pclose(pipe);
    return r;
}

TEST(RunnerTest, SameSeedAndScriptGiveIdenticalDumps) {
    Result first = runHeadless("--seed 7 " DEMO_SCRIPT);
    Result second = runHeadless("--seed 7 " DEMO_SCRIPT);
    EXPECT_EQ(first.status, 0);
    ASSERT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("\"frame\":92"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("demo: touch 0 began at (100, 100)"), std::string::npos);
}

TEST(RunnerTest, BadUsageAndBadScriptsExitNonZero) {
    for (const char* args :
         {"", "--seed", "--seed x " DEMO_SCRIPT, "--frobnicate " DEMO_SCRIPT, "/no/such/script"})
        EXPECT_NE(runHeadless(args).status, 0) << args;
    std::string bad = testing::TempDir() + "bad.script";
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(bad.c_str(), "w"), fclose);
    ASSERT_TRUE(f);
    fputs("frames 1\nfly 2\n", f.get());
    f.reset();
    Result r = runHeadless(bad);
    EXPECT_EQ(WEXITSTATUS(r.status), 1);
    EXPECT_EQ(r.out, "") << "nothing runs when a line is malformed";
}

}  // namespace
