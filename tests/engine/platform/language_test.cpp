/*
 * Checks how a locale name becomes a short language code, and where the device language comes
 * from. A language set by the host comes first, then LC_ALL, LC_MESSAGES and LANG in that order,
 * and English if none of them gives one.
 */
#include "engine/language.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace eng {
namespace {

TEST(LanguageTest, LocaleNamesGiveShortCodes) {
    // The part before a separator is the code, in lower case. Chinese keeps its region for CN
    // alone, so zh_TW gives zh. A part that is missing, too short or not made of letters falls
    // back to en.
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "ja"},
        {"de", "de"},
        {"en_US", "en"},
        {"FR_fr.ISO-8859-1", "fr"},
        {"ko_KR.eucKR", "ko"},
        {"es_ES@euro", "es"},
        {"zh_CN.UTF-8", "zh_CN"},
        {"zh_cn", "zh_CN"},
        {"zh-CN", "zh_CN"},
        {"zh_TW.UTF-8", "zh"},
        {"zh", "zh"},
        {"ast_ES", "ast"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"", "en"},
        {"_JP", "en"},
        {"12_34", "en"},
        {"j", "en"},
    };
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(languageFromLocale(locale), code) << "locale \"" << locale << "\"";
    }
}

TEST(LanguageTest, EnvironmentIsReadInOrderUnlessAHostSetsTheLanguage) {
    ::setenv("LC_ALL", "", 1);  // empty counts as unset
    ::setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    // LC_MESSAGES wins over LANG, which names another language so that a wrong order would show.
    EXPECT_EQ(deviceLanguage(), "de");
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(deviceLanguage(), "zh_CN");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    EXPECT_EQ(deviceLanguage(), "ja");  // asked again on every call
    ::unsetenv("LANG");
    EXPECT_EQ(deviceLanguage(), "en");

    setDeviceLanguage("JA");  // taken exactly as given
    EXPECT_EQ(deviceLanguage(), "JA");
    clearDeviceLanguage();
    // Clearing brings back the lookup in the environment, where all three variables are unset by
    // now.
    EXPECT_EQ(deviceLanguage(), "en");
}

}  // namespace
}  // namespace eng
