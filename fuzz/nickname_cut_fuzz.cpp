// The options screen's nickname cut on arbitrary bytes: the result is well-formed UTF-8 of at
// most 8 UTF-16 units, and cutting it again changes nothing.
#include <utf8.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "screens/NicknameCut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string cut = cutNickname(std::string(reinterpret_cast<const char*>(data), size));
    if (!utf8::is_valid(cut.begin(), cut.end())) __builtin_trap();
    std::u16string units;
    utf8::utf8to16(cut.begin(), cut.end(), std::back_inserter(units));
    if (units.size() > kNicknameUnits) __builtin_trap();
    if (cutNickname(cut) != cut) __builtin_trap();
    return 0;
}
