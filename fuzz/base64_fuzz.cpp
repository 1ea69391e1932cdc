// base64_decode on arbitrary text, and the round trips that hold for every input: encoding the
// input's bytes gives canonical text that decodes back to them, and canonical text re-encodes
// to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/Base64.h"

namespace {

std::string encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string decoded = base64_decode(input);
    if (decoded.size() > input.size()) __builtin_trap();
    if (base64_isCanonical(input) && encode(decoded) != input) __builtin_trap();

    const std::string encoded = encode(input);
    if (!base64_isCanonical(encoded) || base64_decode(encoded) != input) __builtin_trap();
    return 0;
}
