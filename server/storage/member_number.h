#pragma once

#include <sys/random.h>

#include <cstdint>
#include <random>

namespace tpserver {

// A new member's number: random in 2 to 2^31 - 1, so numbers say nothing of how many members
// there are or which number is someone else's. The caller retries on the rare collision.
inline int64_t randomMemberNumber() {
    uint32_t bits = 0;
    if (getrandom(&bits, sizeof bits, 0) != sizeof bits) bits = uint32_t(std::random_device()());
    return int64_t(bits % 0x7ffffffeu) + 2;  // 1 reads as "already joined" to the title
}

}  // namespace tpserver
