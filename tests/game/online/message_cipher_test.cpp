/*
 * Checks the DES cipher block by block, and the layer that turns a whole message into cipher bytes
 * and Base64. A message is filled with spaces to a multiple of 8 bytes, and each block is
 * enciphered by itself. base64_msg takes its key from ServerSettings, while des_enc and des_dec
 * are given theirs. The single blocks are compared with known answers, and a long message with the
 * output of the openssl program.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "online/Base64.h"
#include "online/MessageCipher.h"
#include "online/ServerSettings.h"

namespace {

// Reads two hex digits per byte, so "0123..." begins with 0x01, 0x23. The text needs 16 digits;
// with fewer, substr or stoul throws.
BIT64 block(const std::string& hex) {
    BIT64 b{};
    for (size_t i = 0; i < 8; ++i) b[i] = uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return b;
}

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type matters: as a signed char, a byte such as 0xf8 would give a negative
    // index. Here it gives digits 15 and 8, "f8".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
    }
    return hex;
}

std::string bytesOf(const BIT64& b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace

// Known answers of the standard's validation set: variable plaintext, variable key,
// permutation and substitution tests, and the textbook example.
TEST(MessageCipherTest, BlocksMeetTheKnownAnswersBothWays) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
        {"0101010101010101", "4000000000000000", "dd7f121ca5015619"},
        {"0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
        {"8001010101010101", "0000000000000000", "95a8d72813daa94d"},
        {"4001010101010101", "0000000000000000", "0eec1487dd8c26d5"},
        {"1046913489980131", "0000000000000000", "88d55e54f54c97b4"},
        {"7ca110454a1a6e57", "01a1d6d039776742", "690f5b0d9a26939b"},
        {"0131d9619dc1376e", "5cd54ca83def57da", "7a389d10354bd271"},
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        // The parity bits of the key play no part.
        {"0000000000000000", "8000000000000000", "95f8a5e5dd31d900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.plain);
        BIT64 out;
        des_encrytion(block(c.key), block(c.plain), out);
        EXPECT_EQ(toHex(bytesOf(out)), c.cipher);
        des_decrytion(block(c.key), block(c.cipher), out);
        EXPECT_EQ(toHex(bytesOf(out)), c.plain);
    }
}

TEST(MessageCipherTest, FinalPermutationUndoesTheInitialOne) {
    BIT64 b = block("0123456789abcdef");
    IP(b);
    // Without this check, two permutations that do nothing would pass as well.
    EXPECT_NE(toHex(bytesOf(b)), "0123456789abcdef");
    FP(b);
    EXPECT_EQ(toHex(bytesOf(b)), "0123456789abcdef");
}

TEST(MessageCipherTest, MessagesArePaddedWithSpacesToWholeBlocks) {
    // Eight bytes become 12 Base64 characters with one "=", since 8 leaves 2 over when divided by
    // 3. A ninth character adds a whole block: 16 bytes, 24 characters and "==". The last message
    // has 27 characters and gets 5 spaces to reach 32.
    const struct {
        std::string message;
        size_t cipherBytes;
        size_t base64Length;
        const char* ending;
    } cases[] = {
        {"nick=ab&", 8, 12, "="},
        {"nick=abc&", 16, 24, "=="},
        {"0123456789abcdef", 16, 24, "=="},
        {"memberNo=7&nick=Ann&flag=JP", 32, 44, "="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string bytes = des_enc(ServerSettings::cipherKey(), c.message);
        EXPECT_EQ(bytes.size(), c.cipherBytes);
        std::string text = base64_msg(c.message);
        EXPECT_EQ(text.size(), c.base64Length);
        EXPECT_TRUE(text.ends_with(c.ending));
        // Text ending in "==" also ends in "=", so this line rules out one sign too many.
        EXPECT_FALSE(text.ends_with(std::string(c.ending) + "="));
        EXPECT_EQ(base64_decode(text), bytes);
        // The length of the message is not stored, so the padding spaces are still there after
        // deciphering.
        std::string padded = c.message + std::string(c.cipherBytes - c.message.size(), ' ');
        EXPECT_EQ(des_dec(ServerSettings::cipherKey(), bytes), padded);
    }
}

TEST(MessageCipherTest, EqualBlocksGiveEqualOutputAnywhereInTheMessage) {
    // Three blocks of 8 characters, the first and third alike. Their equal output shows that no
    // block depends on its place or on the one before.
    std::string bytes = des_enc("QAMVTREW", "score=12state=00score=12");
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), bytes.substr(16, 8));
    EXPECT_NE(bytes.substr(0, 8), bytes.substr(8, 8));
}

TEST(MessageCipherTest, TheQueryKeyIsTheSettingAndAShortKeyIsSpacePadded) {
    EXPECT_EQ(base64_msg("nick=a&flag=JP"), base64_msg("nick=a&flag=JP"));
    std::string shipped = base64_msg("nick=a&flag=JP");
    ASSERT_TRUE(ServerSettings::setCipherKey("ZYXWVUTS"));
    // The key is read at each call, so a changed setting takes effect on the next message.
    EXPECT_NE(base64_msg("nick=a&flag=JP"), shipped);
    EXPECT_EQ(des_enc("ZYXWVUTS", "nick=a&flag=JP"), base64_decode(base64_msg("nick=a&flag=JP")));
    // A key is brought to 8 characters, with spaces when it is short and by dropping the rest when
    // it is long.
    EXPECT_EQ(des_enc("AB", "12345678"), des_enc("AB      ", "12345678"));
    EXPECT_EQ(des_enc("ABCDEFGHIJ", "12345678"), des_enc("ABCDEFGH", "12345678"));
}

TEST(MessageCipherTest, DecipheringRefusesPartialBlocks) {
    // Seven bytes are no whole block and give no result. Empty input is zero blocks and gives an
    // empty text, not a failure.
    EXPECT_EQ(des_dec("QAMVTREW", "1234567"), std::nullopt);
    EXPECT_EQ(des_dec("QAMVTREW", ""), std::string());
}

// The same message and key through OpenSSL's DES-ECB, which must give the same bytes.
TEST(MessageCipherTest, AgreesWithOpenSSL) {
    std::string message = "score=0&state=12&memberID=345&stage=12&update=YES&nick=\xed\x95\x9c";
    // Adds every byte value, zero included, so the code must go by the length and not by a
    // terminator.
    for (int i = 0; i < 256; ++i) message += char(i);
    // The outer remainder keeps a whole message from getting 8 extra spaces. Here 314 bytes leave
    // 2 over, so 6 spaces are added.
    std::string padded = message + std::string((8 - message.size() % 8) % 8, ' ');

    // The process id keeps test processes running side by side out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() /
               ("des-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto plainPath = dir / "plain";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(plainPath, std::ios::binary) << padded;
    // "QAMVTREW" in hex.
    std::string command =
        "openssl enc -des-ecb -nopad -provider legacy -provider default "
        "-K 51414d5654524557 -in '" +
        plainPath.string() + "'";
    // The input is already padded, so -nopad stops openssl from adding a block of its own. The
    // legacy provider is loaded because OpenSSL keeps single DES there.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string expected;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) expected.append(buffer, n);
    int status = pclose(pipe);
    // Removed before the status is checked, since a failed ASSERT leaves the test at once.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(status, 0) << "openssl failed: " << command;

    EXPECT_EQ(toHex(des_enc("QAMVTREW", message)), toHex(expected));
    EXPECT_EQ(des_dec("QAMVTREW", expected), padded);
}
