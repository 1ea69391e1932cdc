#pragma once

#include <string>

#include "engine/containers.h"

// The sentences shown in the player's language: a map from language code ("ja", "de", "en",
// "es", "fr", "ko", "zh_CN") to a map from text key to text. The language is asked of the
// device on every lookup; a code the table does not hold falls back to English.
class MyLocal : public eng::Dictionary {
  public:
    // The one table, filled on first use.
    static MyLocal* sharedLocal();
    // Whether the table holds the language `code`.
    static bool holdsLanguage(const std::string& code);
    // The codes of the languages it holds, for messages: "ja, de, en, es, fr, ko or zh_CN".
    static std::string languageNames();

    // Fills the table with every language and key.
    void initLocal();
    // The text of `key` in the device's language; an empty text for a key the table lacks.
    // The text is owned by the table and stays valid for the rest of the run.
    const char* getLocalForKey(std::string key);

    // The language code chosen by the most recent lookup (empty before the first).
    const std::string& chosenLanguage() const { return chosenLanguage_->text(); }

  private:
    eng::Ptr<eng::RefString> chosenLanguage_ = eng::make<eng::RefString>();
};
