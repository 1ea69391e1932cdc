/*
 * Checks the text table: which language a device code selects, that the texts are complete and
 * keep their exact bytes, and how long a returned pointer stays good. The device language is
 * global state and the table is one shared object, so a lookup sets the language first and then
 * asks for a key. Nothing restores the language afterwards, which is why a test sets it again
 * before relying on it.
 */
#include "app/MyLocal.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/language.h"

namespace {

constexpr const char* kLanguages[] = {"ja", "de", "en", "es", "fr", "ko", "zh_CN"};
constexpr const char* kKeys[] = {"welcomeCnt", "goalCnt",  "readyCnt",    "realBuy",
                                 "nickmiss",   "thankyou", "apprecommend"};

// Setting the language must come before the query, because the table reads it at lookup time and
// not once at creation.
std::string lookup(const std::string& language, const char* key) {
    eng::setDeviceLanguage(language);
    return MyLocal::sharedLocal()->getLocalForKey(key);
}

TEST(MyLocal, DeviceLanguageChoosesTextsWithExactCaseSensitiveCodes) {
    struct Case {
        const char* device;
        const char* chosen;
        const char* welcome;
    };
    // A code has to match in full. "zh", "ja_JP" and "JA" resemble supported codes but still fall
    // back to English, as do the unsupported "pt" and the empty code.
    const Case cases[] = {
        {"ja", "ja", "%d番目の宇宙停留場に来られたことを歓迎いたします。"},
        {"de", "de", "Willkommen auf %d. Raumstation."},
        {"zh_CN", "zh_CN", "欢迎您来到第%d个航天站。"},
        {"zh", "en", "Welcome to the %d Space Station."},
        {"pt", "en", "Welcome to the %d Space Station."},
        {"", "en", "Welcome to the %d Space Station."},
        {"JA", "en", "Welcome to the %d Space Station."},
        {"ja_JP", "en", "Welcome to the %d Space Station."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lookup(c.device, "welcomeCnt"), c.welcome) << "device " << c.device;
        EXPECT_EQ(MyLocal::sharedLocal()->chosenLanguage(), c.chosen) << "device " << c.device;
    }
}

TEST(MyLocal, LanguageIsAskedAgainOnEveryLookup) {
    EXPECT_EQ(lookup("ko", "thankyou"), "감사합니다!");
    EXPECT_EQ(lookup("es", "thankyou"), "¡Gracias!");
    EXPECT_EQ(lookup("xx", "thankyou"), "Thank you!");
}

TEST(MyLocal, EveryLanguageHoldsEveryKey) {
    MyLocal* table = MyLocal::sharedLocal();
    // Equal counts together with a successful lookup of each listed name rule out extra entries as
    // well as missing ones: 7 languages with 7 keys make 49 texts.
    EXPECT_EQ(table->count(), std::size(kLanguages));
    for (const char* language : kLanguages) {
        auto* texts = table->getAs<eng::Dictionary>(language);
        ASSERT_NE(texts, nullptr) << language;
        EXPECT_EQ(texts->count(), std::size(kKeys)) << language;
        for (const char* key : kKeys) {
            auto* text = texts->getAs<eng::RefString>(key);
            ASSERT_NE(text, nullptr) << language << " " << key;
            EXPECT_FALSE(text->text().empty()) << language << " " << key;
        }
    }
}

TEST(MyLocal, TypographicCharactersAndPlaceholdersAreKeptByteForByte) {
    // U+2019 is E2 80 99, U+00A0 is C2 A0.
    EXPECT_EQ(lookup("fr", "apprecommend"),
              "Voulez-vous recommander cette application \xC3\xA0 d\xE2\x80\x99"
              "autres "
              "personnes pour qu\xE2\x80\x99"
              "elles puissent jouer\xC2\xA0?");
    EXPECT_EQ(lookup("fr", "readyCnt"),
              "A bord de la station spatiale, %.0f personnes sont dans l\xE2\x80\x99"
              "attente.");
    EXPECT_EQ(lookup("fr", "realBuy"),
              "Il est n\xC3\xA9"
              "cessaire d\xE2\x80\x99"
              "avoir %d pi\xC3\xA8"
              "ces de monnaie.");
    // Here the format is %0.f where the French text has %.0f. Both print the number without
    // decimals, and the text has to stay as it is stored.
    EXPECT_EQ(lookup("ko", "readyCnt"), "이 우주정거장에는 %0.f 명이 대기중입니다.");
    EXPECT_EQ(lookup("de", "goalCnt"), "Sie sind #myRank. Besucher von #allUser");
    EXPECT_EQ(lookup("en", "goalCnt"), "You are the #myRank arrival out of #allUser.");
    EXPECT_EQ(lookup("es", "realBuy"), "Se necesitan %d monedas");
}

TEST(MyLocal, UnknownKeyGivesAnEmptyTextThatStaysValid) {
    eng::setDeviceLanguage("en");
    const char* text = MyLocal::sharedLocal()->getLocalForKey("noSuchKey");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
}

TEST(MyLocal, ReturnedTextOutlivesFurtherLookups) {
    eng::setDeviceLanguage("en");
    const char* first = MyLocal::sharedLocal()->getLocalForKey("nickmiss");
    // Runs through seven languages while the first pointer is held. If lookups shared one buffer,
    // the text would now be the Chinese one.
    for (const char* language : kLanguages) lookup(language, "nickmiss");
    EXPECT_STREQ(first, "Enter a nickname.");
}

}  // namespace
