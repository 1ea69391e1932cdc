#pragma once

#include <string>
#include <string_view>

namespace eng {

// The device's language as a short code: "ja", "de", "en", ..., and "zh_CN" for Chinese as used
// in China. Unless a host sets it, it comes from the environment's locale on every call (LC_ALL,
// LC_MESSAGES, LANG, the first one set and not empty).
std::string deviceLanguage();
// Fixes the reported language to exactly `code`, as given.
void setDeviceLanguage(std::string code);
// Back to reading the locale.
void clearDeviceLanguage();

// The code of a locale name: the language part lowercased ("ja_JP.UTF-8" -> "ja"), "zh_CN" for a
// Chinese locale of China, and "en" for "C", "POSIX", empty or malformed names.
std::string languageFromLocale(std::string_view locale);

}  // namespace eng
