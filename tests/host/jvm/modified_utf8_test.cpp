#include <gtest/gtest.h>

#include "engine/jni_support.h"

using eng::jni::fromModifiedUtf8;
using eng::jni::toModifiedUtf8;

namespace {

// Both directions for texts that modified UTF-8 can carry exactly.
TEST(ModifiedUtf8Test, ConvertsBothWays) {
    const struct {
        std::string utf8;
        std::string modified;
    } cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // é: two bytes, unchanged
        {"\xE3\x83\xA9\xE3\x83\xB3\xE3\x82\xAD\xE3\x83\xB3\xE3\x82\xB0",
         "\xE3\x83\xA9\xE3\x83\xB3\xE3\x82\xAD\xE3\x83\xB3\xE3\x82\xB0"},  // ランキング
        {std::string("a\0b", 3),
         "a\xC0\x80"
         "b"},                                                 // NUL as C0 80
        {"\xF0\x9F\x9A\x80", "\xED\xA0\xBD\xED\xBA\x80"},      // U+1F680, surrogates
        {"\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},      // U+10FFFF
        {"x\xF0\x90\x80\x80y", "x\xED\xA0\x80\xED\xB0\x80y"},  // U+10000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modified);
        EXPECT_EQ(toModifiedUtf8(c.utf8), c.modified);
        EXPECT_EQ(fromModifiedUtf8(c.modified), c.utf8);
    }
}

// What cannot be a text becomes U+FFFD, one for each bad unit, and nothing is read past the end.
TEST(ModifiedUtf8Test, MalformedInputBecomesReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string modified;
        std::string utf8;
    } fromJava[] = {
        {"\xED\xA0\xBD", r},  // a high surrogate alone
        {"\xED\xBA\x80"
         "a",
         r + "a"},  // a low surrogate alone
        {"\xED\xA0\xBD"
         "a",
         r + "a"},                                // a high surrogate before a letter
        {"\xED\xA0\xBD\xED\xA0\xBD", r + r},      // two high surrogates
        {std::string("a\0b", 3), "a" + r + "b"},  // a raw NUL byte
        {"\xC1\x81", r + r},                      // overlong two-byte form
        {"\xE3\x83", r + r},                      // cut off
        {"\xF0\x9F\x9A\x80", r + r + r + r},      // four-byte forms are not modified UTF-8
        {"\x80", r},
    };
    for (const auto& c : fromJava) {
        SCOPED_TRACE(c.modified);
        EXPECT_EQ(fromModifiedUtf8(c.modified), c.utf8);
    }
    const std::string rModified = r;  // U+FFFD is three bytes in both forms
    EXPECT_EQ(toModifiedUtf8("a\xFF"
                             "b"),
              "a" + rModified + "b");
    EXPECT_EQ(toModifiedUtf8("\xED\xA0\xBD"), rModified + rModified + rModified);
    EXPECT_EQ(toModifiedUtf8("\xE3\x83"), rModified + rModified);
}

}  // namespace
