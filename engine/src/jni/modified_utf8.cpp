/*
 * Converts between standard UTF-8 and the modified UTF-8 of JNI strings, where U+0000 is two bytes
 * and a character above U+FFFF is a pair of three-byte surrogates. Reading joins the pairs and
 * replaces malformed input with U+FFFD; writing splits them again. toUtf8 and newString wrap this
 * around the JNI calls and, if one fails, clear the exception and return an empty string or null.
 */
#include "engine/jni_support.h"
#include "engine/utf8.h"

namespace eng::jni {
namespace {

constexpr char32_t kReplacement = text::kReplacementChar;

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}
bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One UTF-16 unit of modified UTF-8 at `i` (one to three bytes; NUL as C0 80), advancing `i`.
// A malformed unit yields U+FFFD and consumes one byte.
char32_t nextUnit(std::string_view s, size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80 && b0 != 0) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0 && i + 1 < s.size() && isContinuation(s[i + 1])) {
        char32_t c = (char32_t(b0 & 0x1F) << 6) | (s[i + 1] & 0x3F);
        // Two bytes must carry at least U+0080, except the C0 80 form of U+0000.
        if (c >= 0x80 || (b0 == 0xC0 && static_cast<unsigned char>(s[i + 1]) == 0x80)) {
            i += 2;
            return c;
        }
    }
    // Surrogates pass as units of their own, for fromModifiedUtf8 to pair. Four-byte forms match
    // no branch, so F0 9F 98 80 yields four replacements.
    if ((b0 & 0xF0) == 0xE0 && i + 2 < s.size() && isContinuation(s[i + 1]) &&
        isContinuation(s[i + 2])) {
        char32_t c =
            (char32_t(b0 & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        if (c >= 0x800) {
            i += 3;
            return c;
        }
    }
    ++i;
    return kReplacement;
}

void appendModified(std::string& out, char32_t unit) {
    if (unit == 0) {
        out += "\xC0\x80";
    } else if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

}  // namespace

std::string fromModifiedUtf8(std::string_view modified) {
    std::string out;
    out.reserve(modified.size());
    size_t i = 0;
    while (i < modified.size()) {
        char32_t unit = nextUnit(modified, i);
        if (isHighSurrogate(unit)) {
            // Reads ahead on a copy of the index. If no low surrogate follows, i stays put and
            // that unit is read again by itself, so D83D before an A gives U+FFFD and then A.
            size_t after = i;
            char32_t low = after < modified.size() ? nextUnit(modified, after) : 0;
            if (isLowSurrogate(low)) {
                i = after;
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                text::appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            } else {
                text::appendUtf8(out, kReplacement);
            }
        } else if (isLowSurrogate(unit)) {
            text::appendUtf8(out, kReplacement);
        } else {
            text::appendUtf8(out, unit);
        }
    }
    return out;
}

std::string toModifiedUtf8(std::string_view utf8) {
    std::string out;
    // Four bytes become six for a character above U+FFFF, hence the extra half.
    out.reserve(utf8.size() + utf8.size() / 2);
    for (char32_t c : text::decodeUtf8(utf8)) {
        if (c > 0xFFFF) {
            // The reverse split: U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten
            // bits DE00.
            c -= 0x10000;
            appendModified(out, 0xD800 + (c >> 10));
            appendModified(out, 0xDC00 + (c & 0x3FF));
        } else {
            appendModified(out, c);
        }
    }
    return out;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    // Copied before the release below, after which chars is no longer valid.
    std::string result =
        fromModifiedUtf8(std::string_view(chars, size_t(env->GetStringUTFLength(text))));
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

jstring newString(JNIEnv* env, std::string_view utf8) {
    // c_str() is enough here because U+0000 is written as C0 80, so no zero byte cuts the text
    // short.
    jstring s = env->NewStringUTF(toModifiedUtf8(utf8).c_str());
    if (!s) env->ExceptionClear();
    return s;
}

}  // namespace eng::jni
