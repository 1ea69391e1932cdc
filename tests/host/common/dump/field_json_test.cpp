/*
 * Checks the JSON dump of the playing field by searching its text for values read from the live
 * field, first with no round started and then during round 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "field_fixture.h"
#include "field_json.h"
#include "ship/Pod.h"

namespace {

using FieldJsonTest = field_test::FieldTest;

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(FieldJsonTest, DumpsTheFieldAndEveryStreetOnlyWhileThereIsOne) {
    EXPECT_EQ(headless::fieldJson(scene()), "null");
    startRound(1, 1);
    BackIMGs* field = buildField();
    for (int i = 0; i < 4; ++i) moveShuttle(0, 1);
    std::string json = headless::fieldJson(scene());
    // The trailing comma closes the number, so an expected 12 can't match a dumped 120.
    EXPECT_NE(json.find("\"createHeight\":" + std::to_string(field->createHeight) + ","),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"drillLine\":" + std::to_string(field->timeLimit->drillLine) + ","),
              std::string::npos);
    EXPECT_EQ(count(json, "\"streetY\":"), int(field->streets.size()));
    EXPECT_NE(json.find("\"kind\":1,"), std::string::npos) << "round 1 has ordinary streets";
    EXPECT_NE(json.find("\"obstacles\":[{"), std::string::npos) << "with their obstacles";
}

}  // namespace
