#pragma once

#include <string>

#include "engine/containers.h"
#include "engine/ref.h"

// Parses a score-server answer (or a query) of items "key=value" joined by "&" into a new map:
//   "key=value"              the text value under key;
//   "key[]=a|b|c"            a list of texts under "key";
//   "key[][]=c1|c2;v1|v2;.." a list of maps under "key", one per record after the first, each
//                            holding field i of its record under column name i of the first.
// Every split cuts at each delimiter and drops the empty piece after a last delimiter. An item
// without "=" or with nothing after it adds nothing; a later item replaces an earlier one of the
// same key.
eng::Ptr<eng::Dictionary> string2Dictionary(const std::string& text);

// The name of the meta element whose content a score-server page hands back to the game as the
// web view's answer: the server writes it, the web views read it.
inline constexpr const char* kAnswerMeta = "tumbleport-answer";
