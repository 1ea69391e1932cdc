// The score server's request decoding. The first byte picks what the rest is:
//   even: a request target ("/getID.php?cmd=..."), decoded as the server decodes every request;
//   odd:  the text of a query, enciphered as the game does and decoded back, so the
//         deciphered-text checks and the field parsing see inputs that get past the cipher.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/request_query.h"

namespace {

const std::string kKey = "fuzzkey!";
// The fields of the server's game requests, all of them in one list.
const std::vector<std::string> kFields = {"nick", "flag", "memberNo", "score", "state"};

void decode(const std::string& cmd) {
    std::optional<tpserver::RequestQuery> query = tpserver::decodeCommand(cmd, kKey, kFields);
    if (!query) return;
    for (const std::string& name : kFields) {
        query->text(name);
        query->number(name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        if (std::optional<std::string> cmd = tpserver::rawCommand(rest)) decode(*cmd);
    } else {
        decode(tpserver::encodeCommand(rest, kKey));
    }
    return 0;
}
