/*
 * Converts between UTF-8 and code points. The readers share one strict decoder that returns a
 * sequence's length, or 0 when it is malformed; the loops then emit a replacement character and
 * advance one byte, so bad input cannot stall them.
 */
#include "engine/utf8.h"

namespace eng::text {
namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

// `i` must be inside `s`. After a return of 0, `c` may be unset or hold a partial value.
size_t decodeUtf8At(std::string_view s, size_t i, char32_t& c) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        c = b;
        return 1;
    }
    size_t length;
    char32_t min;
    if ((b & 0xE0) == 0xC0) {
        // `min` is the smallest code point that needs this length; the check at the end uses it to
        // refuse overlong forms, such as C0 80 for zero.
        length = 2, min = 0x80, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, min = 0x800, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, c = b & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(next)) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        size_t length = decodeUtf8At(utf8, i, c);
        if (length == 0) {
            out.push_back(kReplacementChar);
            // Skipping just one byte keeps what follows a broken start: E2 41 gives a replacement
            // and then "A".
            ++i;
        } else {
            out.push_back(c);
            i += length;
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string sanitizeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        size_t length = decodeUtf8At(utf8, i, c);
        if (length == 0) {
            appendUtf8(out, kReplacementChar);
            ++i;
        } else {
            out.append(utf8.substr(i, length));
            i += length;
        }
    }
    return out;
}

size_t lastCharLength(std::string_view utf8) {
    size_t start = utf8.size();
    // A sequence has at most four bytes, so the search for its first byte goes back no further.
    while (start > 0 && utf8.size() - start < 4) {
        --start;
        if (!isContinuation(static_cast<unsigned char>(utf8[start]))) break;
    }
    char32_t c;
    size_t length = start < utf8.size() ? decodeUtf8At(utf8, start, c) : 0;
    // The sequence must reach exactly to the end. For "A" followed by a stray 80, decoding gives 1
    // of 2 bytes, so only the stray byte counts as the last character.
    return length == utf8.size() - start ? length : (utf8.empty() ? 0 : 1);
}

}  // namespace eng::text
