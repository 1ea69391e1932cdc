#include "screens/NicknameCut.h"

#include <utf8.h>

#include <iterator>

std::string cutNickname(const std::string& text) {
    std::string repaired;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
    std::u16string units;
    utf8::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(units));
    if (units.size() <= kNicknameUnits) return repaired;
    size_t keep = kNicknameUnits;
    // A high surrogate whose low half would be cut off goes with it.
    if (units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) keep -= 1;
    std::string cut;
    utf8::utf16to8(units.begin(), units.begin() + long(keep), std::back_inserter(cut));
    return cut;
}
