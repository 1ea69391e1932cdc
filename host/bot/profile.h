#pragma once

#include <string>

namespace bot {

// The autopilot plays as a player who has been through the options screen and the tutorial, so
// the title leads straight to the lobby: writes a nickname ("bot") and a country ("us") where
// none is stored, marks the tutorial done, and flushes, in the store at `dataDir`.
void fillInProfile(const std::string& dataDir);

// Whether the store file `storeFile` holds a nickname; a missing file holds none and is not made.
bool storesNickname(const std::string& storeFile);

// A fresh data folder under the temporary folder that holds the bot's profile, removed with all
// it holds when this goes. Its path is empty when it could not be made.
class TemporaryProfile {
  public:
    TemporaryProfile();
    ~TemporaryProfile();
    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace bot
