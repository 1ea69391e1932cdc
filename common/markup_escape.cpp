/*
 * Builds the escaped text in one pass over the input, so the ampersand of an entity just written
 * is not escaped again; bytes other than the five special characters are copied unchanged.
 */
#include "markup_escape.h"

namespace tpmarkup {

std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const char* entity = c == '&'    ? "&amp;"
                             : c == '<'  ? "&lt;"
                             : c == '>'  ? "&gt;"
                             : c == '"'  ? "&quot;"
                             : c == '\'' ? "&#39;"
                                         : nullptr;
        if (entity)
            out += entity;
        else
            out += c;
    }
    return out;
}

}  // namespace tpmarkup
