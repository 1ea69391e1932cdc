#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render.h"

namespace eng::test {

// A minimal PNG encoder (stored deflate blocks), so tests can put images on disk without the
// asset pack. `rgba` holds width x height pixels, rows from the top.
inline std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            crc ^= b;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(uint32_t(data.size())) + type + data + be32(crc32(type + data));
    };
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(rgba.data()) + size_t(y) * width * 4,
                   size_t(width) * 4);
    }
    std::string zlib = "\x78\x01";
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        zlib += char(pos + n == raw.size() ? 1 : 0);  // the last block says so
        zlib += char(n & 0xFF), zlib += char(n >> 8);
        zlib += char(~n & 0xFF), zlib += char((~n >> 8) & 0xFF);
        zlib += raw.substr(pos, n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    zlib += be32((b << 16) | a);
    std::string ihdr =
        be32(uint32_t(width)) + be32(uint32_t(height)) + std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) +
           chunk("IEND", "");
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// An opaque white image.
inline std::string whitePng(int width, int height) {
    return encodePng(width, height, std::vector<uint8_t>(size_t(width) * height * 4, 255));
}

// Bounds of all quads drawn from `texture`, in world units.
inline std::vector<Rect> quadsOf(const std::vector<NullRenderer::Item>& items,
                                 const Texture* texture) {
    std::vector<Rect> out;
    for (const auto& item : items)
        if (item.quad.texture == texture) out.push_back(item.bounds());
    return out;
}

}  // namespace eng::test
