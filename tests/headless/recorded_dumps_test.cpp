// Long recorded runs: the same seed and script must print the very dumps they printed when they
// were recorded, byte for byte, whatever is restructured in between. A change that is meant to
// change what the runner prints records them anew, in tests/headless/dumps for each NAME:
//   ../../../build/host/headless/tumbleport-headless NAME.script > NAME.dumps
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run_headless.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line at which `actual` departs from `expected`, counted from 1; 0 when they agree.
int firstDifferentLine(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
        if (!moreA && !moreB) return 0;
        if (moreA != moreB || la != lb) return line;
    }
}

TEST(RecordedDumpsTest, EachLongRunPrintsItsRecordedDumps) {
    for (const char* name : {"stage_a", "stage_b", "unlimited"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(RECORDED_DUMPS_DIR) + "/" + name;
        const std::string expected = readFile(base + ".dumps");
        ASSERT_FALSE(expected.empty()) << base << ".dumps is missing";

        headless_test::Result r = headless_test::runHeadless("'" + base + ".script'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == expected)
            << "dump line " << firstDifferentLine(expected, r.out) << " differs";
    }
}

}  // namespace
