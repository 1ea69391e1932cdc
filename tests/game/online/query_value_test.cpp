/*
 * Checks that queryValue escapes just what would break a name=value&name=value text, and that
 * decodeQueryValue undoes it.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/QueryValue.h"

TEST(QueryValueTest, OnlyTheQueryDelimitersAndThePercentAreEncoded) {
    // The percent sign must be escaped too: a plain "%26" left as it is would come back as "&".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Ann", "Ann"},
        {"a b+c/d?#;|[]", "a b+c/d?#;|[]"},
        {"\xe3\x82\xbf\xe3\x83\xad\xe3\x82\xa6", "\xe3\x82\xbf\xe3\x83\xad\xe3\x82\xa6"},
        {"\xed\x95\x9c\xea\xb8\x80", "\xed\x95\x9c\xea\xb8\x80"},
        {"a&flag=XX", "a%26flag%3DXX"},
        {"100%", "100%25"},
        {"%26", "%2526"},
    };
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(queryValue(text), encoded);
        EXPECT_EQ(decodeQueryValue(encoded), text);
    }
}

TEST(QueryValueTest, DecodingCopiesWhatIsNotAnEscape) {
    // In "%%41" the first sign has no two hex digits after it and is copied alone, then "%41"
    // decodes to "A".
    const std::pair<std::string, std::string> cases[] = {
        {"%41%3d%3D", "A=="}, {"%", "%"},     {"%4", "%4"},
        {"%G1", "%G1"},       {"a%2", "a%2"}, {"%%41", "%A"},
    };
    for (const auto& [text, decoded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeQueryValue(text), decoded);
    }
}
