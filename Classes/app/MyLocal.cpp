/*
 * Holds the translated sentences and looks them up by device language and key. The first
 * sharedLocal() call creates the table and has initLocal() turn the constant array into nested
 * dictionaries, language first and key second. getLocalForKey() then picks the language, records
 * it and returns the text. holdsLanguage() and languageNames() read the constant array directly,
 * so they work without the shared table.
 */
#include "app/MyLocal.h"

#include <array>
#include <iterator>

#include "engine/language.h"

namespace {

constexpr const char* kFallbackLanguage = "en";

// A key is tied to its text by position alone. Adding or moving a key means doing the same in
// every language block; a block left one text short would end in a null pointer.
constexpr std::array<const char*, 7> kKeys = {
    "welcomeCnt", "goalCnt", "readyCnt", "realBuy", "nickmiss", "thankyou", "apprecommend",
};

// Placeholders must keep their argument type across languages: "welcomeCnt" and "realBuy" take an
// int, "readyCnt" a double.
struct LanguageTexts {
    const char* code;
    std::array<const char*, kKeys.size()> texts;  // in the order of kKeys
};

// "#allUser" and "#myRank" are replaced by the caller; the Korean "readyCnt" writes its number
// as "%0.f".
constexpr LanguageTexts kTable[] = {
    {"ja",
     {
         "%d番目の宇宙停留場に来られたことを歓迎いたします。",
         "あなたは#allUser人中の#myRank番目に到着しました。",
         "この宇宙停留場には%.0f人が待機中です。",
         "%dコインが必要です。",
         "ニックネームを入力してください。",
         "有難う！",
         "もっと多くの人と一緒にできるよう推薦して下さいませんか？",
     }},
    {"de",
     {
         "Willkommen auf %d. Raumstation.",
         "Sie sind #myRank. Besucher von #allUser",
         "%.0f Benutzer warten in der Raumstation.",
         "%d Coins sind erforderlich.",
         "Bitte geben Sie den Nicknamen ein.",
         "Danke!",
         "Können Sie empfehlen, um mehr Leute zusammenzuspielen?",
     }},
    {"en",
     {
         "Welcome to the %d Space Station.",
         "You are the #myRank arrival out of #allUser.",
         "%.0f people are currently waiting at this station.",
         "You need %d coins.",
         "Enter a nickname.",
         "Thank you!",
         "Will you recommend this App to others so more people can play?",
     }},
    {"es",
     {
         "Bienvenido a la estación especial No. %d.",
         "Has llegado como el visitante #myRank de #allUser.",
         "En esta estación hay %.0f participantes en espera.",
         "Se necesitan %d monedas",
         "Ingresa el apodo.",
         "¡Gracias!",
         "¿Deseas recomendarlo para disfrutar con más usuarios?",
     }},
    {"fr",
     {
         "Bienvenue à bord de la %dème station spatiale.",
         "Vous êtes #myRankème visiteur parmi #allUser visiteurs.",
         "A bord de la station spatiale, %.0f personnes sont dans l\u2019attente.",
         "Il est nécessaire d\u2019avoir %d pièces de monnaie.",
         "Entrer le surnom.",
         "Merci!",
         "Voulez-vous recommander cette application à d\u2019autres personnes pour qu\u2019elles "
         "puissent jouer\u00A0?",
     }},
    {"ko",
     {
         "%d 번째 우주정거장에 오신것을 환영합니다.",
         "당신은 #allUser 명중에 #myRank 번째로 도착했습니다.",
         "이 우주정거장에는 %0.f 명이 대기중입니다.",
         "%d 코인이 필요합니다.",
         "닉네임을 입력해주세요.",
         "감사합니다!",
         "더 많은 사람들과 함께 할수 있도록 추천해주시겠어요?",
     }},
    {"zh_CN",
     {
         "欢迎您来到第%d个航天站。",
         "您是从#allUser名当中第#myRank个抵达了航天站。",
         "在这个航天站有%.0f人在等待。",
         "需要%d硬币。",
         "请输入昵称。",
         "谢谢！",
         "为了能够和更多的人一起玩游戏，要推荐吗？",
     }},
};

}  // namespace

MyLocal* MyLocal::sharedLocal() {
    // The static is initialised once, on the first call, and the lambda fills the table before
    // anyone receives the pointer.
    static MyLocal* const table = [] {
        auto* created = new MyLocal();
        created->retain();  // kept for the life of the process
        created->initLocal();
        return created;
    }();
    return table;
}

bool MyLocal::holdsLanguage(const std::string& code) {
    // The match is exact and case-sensitive: "zh_CN" is found, "zh" and "EN" are not.
    for (const LanguageTexts& language : kTable)
        if (code == language.code) return true;
    return false;
}

std::string MyLocal::languageNames() {
    std::string names;
    for (size_t i = 0; i < std::size(kTable); ++i) {
        // The separator goes before each name but the first, and the last one gets " or ": three
        // codes would read "ja, de or en".
        if (i > 0) names += i + 1 == std::size(kTable) ? " or " : ", ";
        names += kTable[i].code;
    }
    return names;
}

void MyLocal::initLocal() {
    for (const LanguageTexts& language : kTable) {
        // One inner dictionary per language, stored under the language code that getLocalForKey()
        // later asks for.
        auto texts = eng::make<eng::Dictionary>();
        for (size_t i = 0; i < kKeys.size(); ++i)
            texts->set(kKeys[i], eng::make<eng::RefString>(language.texts[i]).get());
        set(language.code, texts.get());
    }
}

const char* MyLocal::getLocalForKey(std::string key) {
    std::string language = eng::deviceLanguage();
    // A device set to "it" has no dictionary here, so the lookup goes on with "en".
    if (!getAs<eng::Dictionary>(language)) language = kFallbackLanguage;
    // Recorded after the fallback and before the key is looked up, so chosenLanguage() names the
    // language used even when the key is unknown.
    chosenLanguage_->setText(language);
    auto* texts = getAs<eng::Dictionary>(language);
    auto* text = texts ? texts->getAs<eng::RefString>(key) : nullptr;
    // An unknown key gives a literal empty string, so callers get a valid pointer either way.
    return text ? text->text().c_str() : "";
}
