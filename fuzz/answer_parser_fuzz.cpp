// string2Dictionary on arbitrary text: no crash, and every value it builds is a text, a list of
// texts or a list of maps of texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/AnswerParser.h"

namespace {

bool isText(eng::Ref* value) {
    return dynamic_cast<eng::RefString*>(value) != nullptr;
}

bool wellFormed(eng::Ref* value) {
    if (isText(value)) return true;
    auto* list = dynamic_cast<eng::Array*>(value);
    if (!list) return false;
    for (const eng::Ptr<eng::Ref>& item : *list) {
        if (isText(item.get())) continue;
        auto* record = dynamic_cast<eng::Dictionary*>(item.get());
        if (!record) return false;
        for (const std::string& key : record->keys())
            if (!isText(record->get(key))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Ptr<eng::Dictionary> parsed =
        string2Dictionary(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed) __builtin_trap();
    for (const std::string& key : parsed->keys())
        if (!wellFormed(parsed->get(key))) __builtin_trap();
    return 0;
}
