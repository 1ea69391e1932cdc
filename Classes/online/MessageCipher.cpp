/*
 * Enciphers and deciphers texts in 8-byte blocks and turns an enciphered query into Base64. The
 * message is padded and the key brought to one block; eachBlock then derives the sixteen round
 * keys once and sends each block through runRounds, which sets the rounds between IP and FP.
 * Deciphering follows the same path with the round keys in reverse order. Blocks travel as byte
 * arrays and are loaded into 64-bit integers for the bit work, and no state passes from one block
 * to the next.
 */
#include "online/MessageCipher.h"

#include <algorithm>
#include <utility>

#include "online/Base64.h"
#include "online/ServerSettings.h"

namespace {

// Must equal the size of BIT64: the padding and the block loops count by it while indexing such
// arrays.
constexpr size_t kBlock = 8;

// Permutation and selection tables of the standard: entry i names the input bit (1-based, 1 the
// most significant) that becomes output bit i + 1.
constexpr uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                             62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                             57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                             61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// Undoes kIP: kIP moves bit 58 to place 1, and entry 58 here is 1, which moves it back.
constexpr uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                             38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                             36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                             34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
// Leaves out each eighth key bit, so 56 remain. The first 28 entries fill half c of MakeKey and
// the last 28 half d.
constexpr uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                              10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                              63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                              14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// Widens 32 bits to 48 by using the edge bits of each group of four twice; the ends wrap round,
// hence the leading 32 and the closing 1.
constexpr uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                            12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                            22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// The counts add up to 28, so after sixteen rounds both key halves are back where they started.
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// The S-boxes as the standard prints them: 4 rows of 16 columns each.
// clang-format off
constexpr uint8_t kSBoxRows[8][64] = {
    {
        14,  4, 13,  1,  2, 15, 11,  8,  3, 10,  6, 12,  5,  9,  0,  7,
         0, 15,  7,  4, 14,  2, 13,  1, 10,  6, 12, 11,  9,  5,  3,  8,
         4,  1, 14,  8, 13,  6,  2, 11, 15, 12,  9,  7,  3, 10,  5,  0,
        15, 12,  8,  2,  4,  9,  1,  7,  5, 11,  3, 14, 10,  0,  6, 13,
    },
    {
        15,  1,  8, 14,  6, 11,  3,  4,  9,  7,  2, 13, 12,  0,  5, 10,
         3, 13,  4,  7, 15,  2,  8, 14, 12,  0,  1, 10,  6,  9, 11,  5,
         0, 14,  7, 11, 10,  4, 13,  1,  5,  8, 12,  6,  9,  3,  2, 15,
        13,  8, 10,  1,  3, 15,  4,  2, 11,  6,  7, 12,  0,  5, 14,  9,
    },
    {
        10,  0,  9, 14,  6,  3, 15,  5,  1, 13, 12,  7, 11,  4,  2,  8,
        13,  7,  0,  9,  3,  4,  6, 10,  2,  8,  5, 14, 12, 11, 15,  1,
        13,  6,  4,  9,  8, 15,  3,  0, 11,  1,  2, 12,  5, 10, 14,  7,
         1, 10, 13,  0,  6,  9,  8,  7,  4, 15, 14,  3, 11,  5,  2, 12,
    },
    {
         7, 13, 14,  3,  0,  6,  9, 10,  1,  2,  8,  5, 11, 12,  4, 15,
        13,  8, 11,  5,  6, 15,  0,  3,  4,  7,  2, 12,  1, 10, 14,  9,
        10,  6,  9,  0, 12, 11,  7, 13, 15,  1,  3, 14,  5,  2,  8,  4,
         3, 15,  0,  6, 10,  1, 13,  8,  9,  4,  5, 11, 12,  7,  2, 14,
    },
    {
         2, 12,  4,  1,  7, 10, 11,  6,  8,  5,  3, 15, 13,  0, 14,  9,
        14, 11,  2, 12,  4,  7, 13,  1,  5,  0, 15, 10,  3,  9,  8,  6,
         4,  2,  1, 11, 10, 13,  7,  8, 15,  9, 12,  5,  6,  3,  0, 14,
        11,  8, 12,  7,  1, 14,  2, 13,  6, 15,  0,  9, 10,  4,  5,  3,
    },
    {
        12,  1, 10, 15,  9,  2,  6,  8,  0, 13,  3,  4, 14,  7,  5, 11,
        10, 15,  4,  2,  7, 12,  9,  5,  6,  1, 13, 14,  0, 11,  3,  8,
         9, 14, 15,  5,  2,  8, 12,  3,  7,  0,  4, 10,  1, 13, 11,  6,
         4,  3,  2, 12,  9,  5, 15, 10, 11, 14,  1,  7,  6,  0,  8, 13,
    },
    {
         4, 11,  2, 14, 15,  0,  8, 13,  3, 12,  9,  7,  5, 10,  6,  1,
        13,  0, 11,  7,  4,  9,  1, 10, 14,  3,  5, 12,  2, 15,  8,  6,
         1,  4, 11, 13, 12,  3,  7, 14, 10, 15,  6,  8,  0,  5,  9,  2,
         6, 11, 13,  8,  1,  4, 10,  7,  9,  5,  0, 15, 14,  2,  3, 12,
    },
    {
        13,  2,  8,  4,  6, 15, 11,  1, 10,  9,  3, 14,  5,  0, 12,  7,
         1, 15, 13,  8, 10,  3,  7,  4, 12,  5,  6, 11,  0, 14,  9,  2,
         7, 11,  4,  1,  9, 12, 14,  2,  0,  6, 10, 13, 15,  3,  5,  8,
         2,  1, 14,  7,  4, 10,  8, 13, 15, 12,  9,  0,  3,  5,  6, 11,
    },
};
// clang-format on

using SBoxes = std::array<std::array<uint8_t, 64>, 8>;

// The S-boxes indexed directly by their 6-bit input b1..b6: entry b holds the value at row
// b1b6, column b2b3b4b5.
constexpr SBoxes directSBoxes() {
    SBoxes boxes{};
    for (size_t box = 0; box < 8; ++box) {
        for (unsigned input = 0; input < 64; ++input) {
            // Input 27 (011011) has outer bits 0 and 1, giving row 1, and inner bits 1101, giving
            // column 13. The first box then yields its entry 1 * 16 + 13 = 29, which is 5.
            unsigned row = ((input >> 4) & 0x2) | (input & 0x1);
            unsigned column = (input >> 1) & 0xF;
            boxes[box][input] = kSBoxRows[box][row * 16 + column];
        }
    }
    return boxes;
}
constexpr SBoxes kSBoxes = directSBoxes();

// The bits of `input` (`width` bits, bit 1 the most significant) that `table` selects, in order.
template <size_t N>
uint64_t permute(uint64_t input, unsigned width, const uint8_t (&table)[N]) {
    uint64_t output = 0;
    // Bit 1 of a 32-bit input is reached by a shift of 31, bit 32 by a shift of 0, so table
    // entries must lie between 1 and `width`. The result is right-aligned and N bits wide, and an
    // entry may occur twice, as in kE.
    for (uint8_t bit : table) output = (output << 1) | ((input >> (width - bit)) & 1);
    return output;
}

uint64_t load(const BIT64& block) {
    uint64_t value = 0;
    // Shifting instead of copying memory puts byte 0 in the top eight bits whatever the machine's
    // byte order; store() is the exact reverse.
    for (uint8_t byte : block) value = (value << 8) | byte;
    return value;
}

void store(uint64_t value, BIT64& block) {
    for (size_t i = 0; i < kBlock; ++i) block[i] = uint8_t(value >> (56 - 8 * i));
}

uint32_t rotate28(uint32_t half, unsigned count) {
    // `half` must fit in 28 bits. The mask drops what the left shift pushes past them: 0x8000001
    // turned by 1 becomes 0x10000003, then 3.
    return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFF;
}

void swapHalves(BIT64& block) {
    std::swap_ranges(block.begin(), block.begin() + 4, block.begin() + 4);
}

void runRounds(const RoundKeys& keys, const BIT64& data, BIT64& output, bool decipher) {
    // Working on a copy lets `data` and `output` be the same block.
    BIT64 block = data;
    IP(block);
    for (size_t round = 0; round < 16; ++round) {
        // Each round undoes itself under the same key, so taking the keys from last to first is
        // all that deciphering needs.
        RoundFunction(keys[decipher ? 15 - round : round], block);
        swapHalves(block);
    }
    // The loop also swaps after the last round; this swap cancels that one. Without it a run with
    // reversed keys would start on the wrong halves and not restore the block.
    swapHalves(block);
    FP(block);
    output = block;
}

void padWithSpaces(std::string& text) {
    // The outer remainder keeps full blocks as they are: 13 bytes get 3 spaces, 16 get (8 - 0) % 8
    // = 0, and an empty text stays empty.
    text.append((kBlock - text.size() % kBlock) % kBlock, ' ');
}

BIT64 keyBlock(std::string key) {
    padWithSpaces(key);
    BIT64 block{};
    // Characters after the eighth have no effect. The size check is needed because padding adds
    // nothing to an empty key.
    for (size_t i = 0; i < kBlock && i < key.size(); ++i) block[i] = uint8_t(key[i]);
    return block;
}

// Every 8-byte block of `bytes` through the cipher; `bytes` holds whole blocks. The round keys
// are made once for the whole message.
std::string eachBlock(const BIT64& key, const std::string& bytes, bool decipher) {
    RoundKeys keys;
    MakeKey(key, keys);
    std::string result;
    result.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size(); at += kBlock) {
        BIT64 in;
        // Reads eight bytes with no bounds check, so callers must bring whole blocks: des_enc pads
        // first and des_dec refuses other sizes.
        for (size_t i = 0; i < kBlock; ++i) in[i] = uint8_t(bytes[at + i]);
        BIT64 out;
        runRounds(keys, in, out, decipher);
        // The explicit length matters because enciphered bytes may include zeros, which would end
        // a C string early.
        result.append(reinterpret_cast<const char*>(out.data()), kBlock);
    }
    return result;
}

}  // namespace

void MakeKey(const BIT64& key, RoundKeys& roundKeys) {
    uint64_t cd = permute(load(key), 64, kPC1);
    uint32_t c = uint32_t(cd >> 28);
    uint32_t d = uint32_t(cd & 0x0FFFFFFF);
    for (size_t round = 0; round < 16; ++round) {
        // The turns accumulate: each round rotates the halves left by the round before, so the
        // keys must be made in this order.
        c = rotate28(c, kShifts[round]);
        d = rotate28(d, kShifts[round]);
        uint64_t selected = permute((uint64_t(c) << 28) | d, 56, kPC2);
        for (size_t group = 0; group < 8; ++group) {
            // Group 0 comes from the top six bits (shift 42), group 7 from the lowest (shift 0).
            // The final shift by 2 places them as RoundKey expects, so 0x3F is kept as 0xFC.
            roundKeys[round][group] = uint8_t(((selected >> (42 - 6 * group)) & 0x3F) << 2);
        }
    }
}

void IP(BIT64& block) {
    store(permute(load(block), 64, kIP), block);
}

void FP(BIT64& block) {
    store(permute(load(block), 64, kFP), block);
}

// The right half is only read, so a second call with the same key computes the same value and XORs
// it away again. The halves are not exchanged here; runRounds does that.
void RoundFunction(const RoundKey& roundKey, BIT64& block) {
    uint64_t value = load(block);
    uint32_t left = uint32_t(value >> 32);
    uint32_t right = uint32_t(value);
    uint64_t expanded = permute(right, 32, kE);
    uint32_t substituted = 0;
    for (size_t group = 0; group < 8; ++group) {
        // The key group is shifted down from the top of its byte to line up with the six expanded
        // bits; the result stays within 0 to 63, the range of a box.
        unsigned input = unsigned((expanded >> (42 - 6 * group)) & 0x3F) ^ (roundKey[group] >> 2);
        // Eight boxes of four bits each fill the 32-bit word exactly, with the first box ending in
        // the top bits.
        substituted = (substituted << 4) | kSBoxes[group][input];
    }
    left ^= uint32_t(permute(substituted, 32, kP));
    store((uint64_t(left) << 32) | right, block);
}

// Derives the round keys on each call, which suits a single block; eachBlock shares one set across
// a whole message.
void des_encrytion(const BIT64& key, const BIT64& data, BIT64& output) {
    RoundKeys keys;
    MakeKey(key, keys);
    runRounds(keys, data, output, false);
}

void des_decrytion(const BIT64& key, const BIT64& data, BIT64& output) {
    RoundKeys keys;
    MakeKey(key, keys);
    runRounds(keys, data, output, true);
}

std::string des_enc(std::string key, std::string message) {
    padWithSpaces(message);
    return eachBlock(keyBlock(std::move(key)), message, false);
}

std::optional<std::string> des_dec(std::string key, const std::string& bytes) {
    // An empty input passes this check and gives an empty text, which is distinct from the nullopt
    // of a broken length.
    if (bytes.size() % kBlock != 0) return std::nullopt;
    return eachBlock(keyBlock(std::move(key)), bytes, true);
}

std::string base64_msg(const std::string& message) {
    // The key setting is read on each call, so a changed setting applies from the next query. A
    // 13-character message becomes 16 enciphered bytes and then 24 Base64 characters.
    std::string bytes = des_enc(ServerSettings::cipherKey(), message);
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
