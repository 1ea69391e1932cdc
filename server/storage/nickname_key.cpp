/*
 * Folds a nickname through utf8proc into the key by which names are compared, or an empty string
 * when nothing usable remains.
 */
#include "storage/nickname_key.h"

#include <utf8proc.h>

#include <cstdlib>

namespace tpserver {

std::string nicknameKey(const std::string& nick) {
    utf8proc_uint8_t* folded = nullptr;
    auto options = utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT |
                                     UTF8PROC_CASEFOLD | UTF8PROC_IGNORE);
    utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(nick.data()),
                     utf8proc_ssize_t(nick.size()), &folded, options);
    if (length < 0) return {};
    std::string key(reinterpret_cast<const char*>(folded), size_t(length));
    // utf8proc_map() allocates the buffer with malloc, so it is freed here once copied.
    std::free(folded);
    const char* blanks = " \t\n\r\f\v";
    size_t first = key.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // For two blanks, "bob" and one blank, first is 2 and the last letter is at 4, giving length
    // 3.
    return key.substr(first, key.find_last_not_of(blanks) - first + 1);
}

}  // namespace tpserver
