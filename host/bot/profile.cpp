/*
 * Fills, probes and discards player profiles through the one key-value store that the whole
 * process shares, by pointing it at different files. TemporaryProfile uses fillInProfile on a
 * folder of its own.
 */
#include "profile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/store.h"

namespace bot {

namespace fs = std::filesystem;

void fillInProfile(const std::string& dataDir) {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setPath(fs::path(dataDir) / eng::KeyValueStore::kFileName);
    if (store.getString("nickname", "").empty()) store.setString("nickname", "bot");
    if (store.getString("country", "").empty()) store.setString("country", "us");
    store.setBool("tutorial", true);
    store.flush();
}

bool storesNickname(const std::string& storeFile) {
    std::error_code error;
    // With the error code passed, a failed check does not throw and counts as a missing file.
    if (!fs::exists(storeFile, error)) return false;
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    // The store is shared, so its former path is put back before returning.
    fs::path before = store.path();
    store.setPath(storeFile);
    bool stored = !store.getString("nickname", "").empty();
    store.setPath(before);
    return stored;
}

TemporaryProfile::TemporaryProfile() {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "tumbleport-bot-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place. On failure path_ stays empty, and
    // the destructor then does nothing.
    if (!mkdtemp(pattern.data())) return;
    path_ = pattern;
    fillInProfile(path_);
}

TemporaryProfile::~TemporaryProfile() {
    if (path_.empty()) return;
    // Written and closed before the folder goes.
    eng::KeyValueStore::instance().close();
    std::error_code error;
    fs::remove_all(path_, error);
}

}  // namespace bot
