#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Single DES (FIPS 46-3) in electronic-codebook mode over space-padded texts, and the Base64
// form of it that every score-server query travels in.

// One 64-bit block as 8 bytes in text order: bit 1 of the standard is the most significant bit
// of byte 0, bit 64 the least significant bit of byte 7. Keys use the same layout; their parity
// bits (8, 16, ..., 64) are ignored.
using BIT64 = std::array<uint8_t, 8>;
// A 48-bit round key as eight 6-bit groups, one per byte, in the top six bits of the byte.
using RoundKey = std::array<uint8_t, 8>;
using RoundKeys = std::array<RoundKey, 16>;

// The standard key schedule.
void MakeKey(const BIT64& key, RoundKeys& roundKeys);
// The initial and the final permutation, in place.
void IP(BIT64& block);
void FP(BIT64& block);
// One round: the left half (bytes 0-3) ^= f(right half (bytes 4-7), roundKey).
void RoundFunction(const RoundKey& roundKey, BIT64& block);

void des_encrytion(const BIT64& key, const BIT64& data, BIT64& output);
void des_decrytion(const BIT64& key, const BIT64& data, BIT64& output);

// `message` padded with spaces to a multiple of 8 bytes (none added when it already is one) and
// enciphered block by block under the first 8 bytes of `key` (itself space-padded when shorter).
std::string des_enc(std::string key, std::string message);
// The inverse of des_enc, padding kept: nothing when `bytes` is not a whole number of blocks.
std::optional<std::string> des_dec(std::string key, const std::string& bytes);

// The Base64 text of des_enc(the cipher key setting, message): a query as it goes into a URL.
std::string base64_msg(const std::string& message);
