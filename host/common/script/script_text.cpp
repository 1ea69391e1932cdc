/*
 * Turns any bytes into a form that fits on one script line, and back. The two functions are
 * inverses: unescaping an escaped text gives the same bytes, including malformed UTF-8.
 */
#include "script_text.h"

#include <cstdio>

#include "engine/utf8.h"

namespace headless {

std::string escapeScriptText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        size_t length = eng::text::decodeUtf8At(text, i, c);
        // Spaces inside the text stay readable; one at either end has no short escape and takes
        // the hex form, so " a" becomes "\x20a".
        bool edgeSpace = c == ' ' && (i == 0 || i + 1 == text.size());
        if (length == 0 || c < 0x20 || c == 0x7f || edgeSpace) {
            unsigned char byte = static_cast<unsigned char>(text[i]);
            if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else if (byte == '\t') {
                out += "\\t";
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                out += hex;
            }
            // Only one byte is consumed: the escaped characters are one byte long, and after a
            // malformed byte decoding tries again at the next.
            ++i;
        } else {
            if (c == '\\') out += '\\';
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::optional<std::string> unescapeScriptText(std::string_view escaped) {
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out += escaped[i];
            continue;
        }
        // A backslash as the last character has nothing to escape, so the whole text is refused.
        if (++i == escaped.size()) return std::nullopt;
        switch (escaped[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // A missing digit counts as -1, like a bad one, so "\x4" at the end is refused,
                // while "\x41" gives 4 * 16 + 1 = 65, the letter A.
                int high = i + 1 < escaped.size() ? eng::text::hexDigit(escaped[i + 1]) : -1;
                int low = i + 2 < escaped.size() ? eng::text::hexDigit(escaped[i + 2]) : -1;
                if (high < 0 || low < 0) return std::nullopt;
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace headless
