/*
 * Escapes the characters that give a query its structure and turns them back, each in one pass
 * over the bytes, so decoding an encoded text returns the original.
 */
#include "online/QueryValue.h"

#include "engine/utf8.h"

std::string queryValue(const std::string& text) {
    std::string value;
    value.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '%':
                value += "%25";
                break;
            case '&':
                value += "%26";
                break;
            case '=':
                value += "%3D";
                break;
            default:
                value += c;
        }
    }
    return value;
}

std::string decodeQueryValue(const std::string& text) {
    std::string value;
    value.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = eng::text::hexDigit(text[i + 1]);
            int low = eng::text::hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%3D" gives 3 * 16 + 13 = 61, the byte "=". Decoded bytes are not scanned again,
                // so "%2526" becomes "%26" and not "&".
                value += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        value += text[i];
    }
    return value;
}
