/*
 * Converts between bytes and Base64 through a 32-bit group: three bytes make 24 bits, read out as
 * four 6-bit values, and back. The decoder simply stops at the first character that sextet
 * rejects, while base64_isCanonical applies the same character values strictly to the whole text.
 */
#include "online/Base64.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, -1 for any other character.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, size_t count) {
    std::string text;
    // The number of groups is rounded up: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3) {
        size_t n = count - i < 3 ? count - i : 3;
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (n > 1) group |= uint32_t(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        for (size_t c = 0; c < 4; ++c) {
            // n bytes fill n + 1 characters and "=" fills the rest, so the single byte 0x41
            // becomes "QQ==".
            text += c <= n ? kAlphabet[(group >> (18 - 6 * c)) & 0x3F] : '=';
        }
    }
    return text;
}

std::string base64_decode(const std::string& text) {
    std::string bytes;
    uint32_t group = 0;
    int filled = 0;
    for (char c : text) {
        int value = sextet(c);
        if (value < 0) break;
        group = (group << 6) | uint32_t(value);
        if (++filled == 4) {
            bytes += char(group >> 16);
            bytes += char(group >> 8);
            bytes += char(group);
            group = 0;
            filled = 0;
        }
    }
    // Two leftover characters hold 12 bits, of which the low 4 are dropped; three hold 18, giving
    // one byte after a shift by 10 and another after a shift by 2.
    if (filled >= 2) bytes += char(group >> (6 * filled - 8));
    if (filled == 3) bytes += char(group >> 2);
    return bytes;
}

bool base64_isCanonical(const std::string& text) {
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (size_t i = 0; i < text.size() - padding; ++i) {
        if (sextet(text[i]) < 0) return false;
    }
    // The bits that the padding leaves unused must be zero, as the encoder writes them.
    if (padding > 0) {
        int last = sextet(text[text.size() - 1 - padding]);
        // One "=" leaves 2 unused bits and two leave 4. "QR==" is refused, although it decodes to
        // the same byte as "QQ==".
        int unused = padding == 1 ? 0x03 : 0x0F;
        if (last & unused) return false;
    }
    return true;
}
