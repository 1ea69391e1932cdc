#pragma once

#include <string>

// A text value ("%s": a nickname, a country) as it goes into a score-server query: "%", "&" and
// "=" become "%25", "%26" and "%3D", so the value can neither end its field nor add another.
// Every other byte is copied unchanged, so names without those characters (also Japanese or
// Korean ones) give the same query as before.
std::string queryValue(const std::string& text);

// The receiving side: every "%" followed by two hexadecimal digits becomes the byte they name;
// anything else, also a "%" without two digits after it, is copied.
std::string decodeQueryValue(const std::string& text);
