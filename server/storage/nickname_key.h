#pragma once

#include <string>

namespace tpserver {

// The form in which two nicknames are the same name: compatibility-normalised and case-folded
// (NFKC_Casefold), white space at either end dropped. "ALICE", "alice" and full-width "ａｌｉｃｅ"
// share one key. Empty for text that is not UTF-8. The stored nickname stays as it was sent.
std::string nicknameKey(const std::string& nick);

}  // namespace tpserver
