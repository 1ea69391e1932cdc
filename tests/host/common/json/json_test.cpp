#include "json.h"

#include <gtest/gtest.h>

namespace headless {
namespace {

TEST(JsonTest, TextsAreEscapedAndAlwaysWellFormedUtf8) {
    const std::string bad = "\"\xef\xbf\xbd";  // a quote, then U+FFFD
    const struct {
        const char* text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"\\\n\t\x01", "\"say \\\"hi\\\"\\\\\\n\\t\\u0001\""},
        {"飛ぶ 😀", "\"飛ぶ 😀\""},
        {"Ada\xff", "\"Ada\xef\xbf\xbd\""},
        // Each byte that is not part of a well-formed sequence becomes one U+FFFD: a surrogate,
        // an overlong form, a sequence cut off by the end or by another character.
        {"\xed\xa0\x80", bad + "\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xc0\xaf", bad + "\xef\xbf\xbd\""},
        {"\xe3\x81", bad + "\xef\xbf\xbd\""},
        {"\xe3\x81x", bad + "\xef\xbf\xbdx\""},
        {"\xf4\x90\x80\x80", bad + "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

TEST(JsonTest, MemberNamesAreWrittenTheSameWay) {
    EXPECT_EQ(JsonObject().add("k\xff", "v").add("n", 2).str(),
              "{\"k\xef\xbf\xbd\":\"v\",\"n\":2}");
}

}  // namespace
}  // namespace headless
