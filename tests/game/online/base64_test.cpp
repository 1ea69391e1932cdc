/*
 * Checks the encoder, the decoder and the canonical-form test against each other, with known
 * pairs, every byte value, and malformed text. The decoder is lenient and returns the bytes it has
 * read when it meets something odd, so telling exact encodings from near ones is left to
 * base64_isCanonical.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/Base64.h"

namespace {

std::string encode(const std::string& bytes) {
    // The length is passed along, so zero bytes inside the string are encoded too.
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(encode(bytes), text);
        EXPECT_EQ(base64_decode(text), bytes);
        EXPECT_TRUE(base64_isCanonical(text));
    }
}

TEST(Base64Test, EveryByteValueSurvivesTheRoundTrip) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += char(i);
    // These lengths leave 2, 0 and 1 bytes over after groups of three, which covers each padding
    // form.
    for (size_t length : {size_t(254), size_t(255), size_t(256)}) {
        std::string part = bytes.substr(0, length);
        EXPECT_EQ(base64_decode(encode(part)), part);
    }
}

TEST(Base64Test, DecodingStopsAtTheFirstPaddingOrForeignCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v=Zm9v", "foo"},  // nothing after the first "="
        {"Zm9v Zm9v", "foo"},  // nor after a character outside the alphabet
        {"Zm9v-Zg", "foo"},   {"Zm9vYg", "foob"},
        {"Zm9vYmE", "fooba"}, {"Zm9vY", "foo"},  // a lone last character gives no byte
        {"%%%%", ""},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64_decode(text), bytes);
    }
}

TEST(Base64Test, OnlyTheEncodersOwnFormIsCanonical) {
    // Zh== would decode to the same f as Zg==, but h is 33, binary 100001, and its last four bits,
    // unused for a single byte, are not zero.
    for (const char* text :
         {"Zm9", "Zm9vY", "Zm9v Zm9", "Zm=v", "Z===", "Zm9vYg=", "Zh==", "Zm9=", "Zm9v\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base64_isCanonical(text));
    }
}
