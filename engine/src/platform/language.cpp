/*
 * Works out a short language code, either one fixed by the program or one derived from the locale
 * variables of the environment. Text that is not a usable locale gives "en", so callers always get
 * some answer unless an empty code was fixed.
 */
#include "engine/language.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace eng {
namespace {

struct State {
    std::mutex mutex;
    std::optional<std::string> fixed;
};

State& state() {
    static State s;
    return s;
}

bool isAsciiAlpha(char c) {
    // Compares ranges directly so that the result does not depend on the C locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    return out;
}

}  // namespace

std::string languageFromLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]; a hyphen is accepted in place of the underscore.
    std::string_view rest = locale.substr(0, locale.find_first_of(".@"));
    // "pt_BR.UTF-8" has been cut to "pt_BR" by now and splits into "pt" and "BR"; the final result
    // is "pt".
    size_t split = rest.find_first_of("_-");
    std::string_view language = rest.substr(0, split);
    std::string_view territory =
        split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

    bool wellFormed = language.size() >= 2 && language.size() <= 3 &&
                      std::all_of(language.begin(), language.end(), isAsciiAlpha);
    if (!wellFormed) return "en";  // also "C" and "POSIX"
    std::string code = lowered(language);
    // Chinese alone keeps a territory, and only CN: "zh-cn" gives "zh_CN", while "zh_TW" gives
    // "zh".
    if (code == "zh" && lowered(territory) == "cn") return "zh_CN";
    return code;
}

std::string deviceLanguage() {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (s.fixed) return *s.fixed;
    }
    // This is the POSIX order of precedence. The first variable that is not empty decides, even if
    // it is "C" and so gives "en".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return languageFromLocale(value);
    }
    return "en";
}

void setDeviceLanguage(std::string code) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Stored as given: deviceLanguage returns it without passing it through languageFromLocale.
    s.fixed = std::move(code);
}

void clearDeviceLanguage() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.fixed.reset();
}

}  // namespace eng
