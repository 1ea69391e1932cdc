// Checks the generated asset pack in TP_ASSET_DIR against the manifest: every name is there as
// the engine's file lookup finds it, pictures decode with the sizes their layouts require, the
// bitmap font is complete, sounds are valid PCM and loops have no click at the seam, and the
// generator makes the same bytes again.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "manifest.h"

namespace {

namespace fs = std::filesystem;
using assetgen::ManifestEntry;

const fs::path kPack = TP_ASSET_DIR;

std::vector<ManifestEntry> loadManifest() {
    std::ifstream in(TP_ASSET_MANIFEST);
    std::vector<ManifestEntry> entries;
    const auto error = assetgen::parseManifest(in, entries);
    // A stream that failed to open does not have its end-of-file bit set, so a missing manifest
    // fails here instead of passing as an empty one. The message of the next check can dereference
    // error because googletest evaluates streamed text when a check has failed, which there means
    // an error is present.
    EXPECT_TRUE(in.eof()) << "cannot read " << TP_ASSET_MANIFEST;
    EXPECT_FALSE(error.has_value()) << "line " << error->line << ": " << error->message;
    return entries;
}

// The engine's lookup: the name itself, and for ".m4a" a shipped ".ogg" or ".wav".
std::optional<fs::path> lookup(const std::string& name) {
    if (fs::is_regular_file(kPack / name)) return kPack / name;
    // An exact match has been tried by now. The length test comes first because size() - 4 would
    // wrap round for shorter names; "bgm.m4a" becomes "bgm", then "bgm.ogg" is tried before
    // "bgm.wav".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".m4a") == 0) {
        const std::string base = name.substr(0, name.size() - 4);
        for (const char* ext : {".ogg", ".wav"})
            if (fs::is_regular_file(kPack / (base + ext))) return kPack / (base + ext);
    }
    return std::nullopt;
}

std::vector<unsigned char> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decoded pixels, four bytes each in tightly packed rows, so the alpha of pixel (x, y) is at (y *
// width + x) * 4 + 3.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Runs libpng's simplified reader in its two stages: the first reads the header and fills in the
// size, the second converts the pixels into the buffer. Failure of either gives nullopt.
std::optional<Picture> decodePng(const fs::path& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p.c_str())) return std::nullopt;
    // The format has to be set before PNG_IMAGE_SIZE, which derives the buffer size from it: a 140
    // x 140 RGBA picture needs 140 * 140 * 4 = 78400 bytes.
    image.format = PNG_FORMAT_RGBA;
    Picture pic;
    pic.width = int(image.width);
    pic.height = int(image.height);
    pic.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return pic;
}

class AssetPack : public ::testing::Test {
  protected:
    std::vector<ManifestEntry> entries = loadManifest();
};

TEST_F(AssetPack, EveryListedNameIsFoundByTheLookup) {
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries)
        EXPECT_TRUE(lookup(e.name).has_value()) << e.name << " is missing";
}

TEST_F(AssetPack, PicturesDecodeWithTheSizesOfTheirLayouts) {
    int pictures = 0;
    for (const auto& e : entries) {
        if (!e.isPicture()) continue;
        ++pictures;
        const auto path = lookup(e.name);
        if (!path) continue;  // reported by the lookup test
        const auto pic = decodePng(*path);
        ASSERT_TRUE(pic.has_value()) << e.name << " does not decode";
        switch (e.layout) {
            case ManifestEntry::Layout::Cells:
            case ManifestEntry::Layout::Size:
                EXPECT_EQ(pic->width, e.sheetWidth()) << e.name;
                EXPECT_EQ(pic->height, e.sheetHeight()) << e.name;
                break;
            case ManifestEntry::Layout::Min:
                EXPECT_GE(pic->width, e.width) << e.name;
                EXPECT_GE(pic->height, e.height) << e.name;
                break;
            default:
                EXPECT_GT(pic->width, 0) << e.name;
                EXPECT_GT(pic->height, 0) << e.name;
        }
        // Only the deliberately empty picture may be fully transparent.
        bool ink = false;
        for (size_t i = 3; i < pic->rgba.size() && !ink; i += 4) ink = pic->rgba[i] > 0;
        EXPECT_EQ(ink, e.name != "empty.png") << e.name;
    }
    EXPECT_GT(pictures, 0);
}

// The title's carousel buttons are as large as their 140 x 140 tap squares and opaque
// all over, so a tap inside what is drawn of a button never starts another button's mode, and
// the buttons behind it show only where they take taps themselves.
TEST_F(AssetPack, CarouselButtonsCoverTheirTapSquares) {
    for (const char* name :
         {"button_stage.png", "button_unlimited.png", "button_moreapps.png", "button_option.png"}) {
        SCOPED_TRACE(name);
        const auto path = lookup(name);
        ASSERT_TRUE(path);
        const auto pic = decodePng(*path);
        ASSERT_TRUE(pic && pic->width == 140 && pic->height == 140);
        int seeThrough = 0;
        // Alpha 250 still counts as opaque and 249 does not; a single such pixel fails the button.
        for (size_t i = 3; i < pic->rgba.size(); i += 4) seeThrough += pic->rgba[i] < 250;
        EXPECT_EQ(seeThrough, 0);
    }
}

TEST_F(AssetPack, EveryCellOfASheetHoldsAPicture) {
    for (const auto& e : entries) {
        if (e.layout != ManifestEntry::Layout::Cells) continue;
        const auto path = lookup(e.name);
        ASSERT_TRUE(path) << e.name;
        const auto pic = decodePng(*path);
        // The size must match before the cells are scanned, since the loops below index by the
        // manifest's cell sizes and would read past a smaller picture's buffer.
        ASSERT_TRUE(pic && pic->width == e.sheetWidth() && pic->height == e.sheetHeight())
            << e.name;
        for (int row = 0; row < e.rows; ++row)
            for (int col = 0; col < e.columns; ++col) {
                int opaque = 0;
                for (int y = row * e.height; y < (row + 1) * e.height; ++y)
                    for (int x = col * e.width; x < (col + 1) * e.width; ++x)
                        opaque += pic->rgba[(size_t(y) * pic->width + x) * 4 + 3] > 16;
                // More than a fiftieth of the cell must have alpha above 16. For a 32 x 32 cell
                // the integer division gives 1024 / 50 = 20, so 21 pixels are enough.
                EXPECT_GT(opaque, e.width * e.height / 50)
                    << e.name << " cell " << col << "," << row << " is blank";
            }
    }
}

// key=value pairs of one line of a text BMFont file; quoted values lose their quotes.
std::map<std::string, std::string> fontFields(const std::string& line, std::string& tag) {
    std::map<std::string, std::string> fields;
    std::istringstream in(line);
    in >> tag;
    std::string token;
    while (in >> token) {
        const size_t eq = token.find('=');
        if (eq == std::string::npos) continue;
        std::string value = token.substr(eq + 1);
        // Tokens are split at whitespace, so a quoted value with a space arrives in pieces:
        // face="My Font" is read as "My and Font" and joined again with one space.
        if (!value.empty() && value.front() == '"') {
            while (value.size() < 2 || value.back() != '"') {
                std::string more;
                if (!(in >> more)) break;
                value += " " + more;
            }
            value = value.substr(1, value.size() - 2);
        }
        fields[token.substr(0, eq)] = value;
    }
    return fields;
}

TEST_F(AssetPack, BitmapFontsAreCompleteAndTheirPagesExist) {
    int fonts = 0;
    for (const auto& e : entries) {
        if (e.layout != ManifestEntry::Layout::BmFont) continue;
        ++fonts;
        const auto path = lookup(e.name);
        ASSERT_TRUE(path) << e.name;
        std::ifstream in(*path);
        std::map<std::string, int> seen;
        int declaredChars = -1, scaleW = 0, scaleH = 0, lineHeight = 0;
        std::optional<Picture> page;
        std::set<int> ids;
        // The common line has to come before the char lines: the page size starts at 0, so a glyph
        // with any area read earlier would fail the bounds check.
        for (std::string line; std::getline(in, line);) {
            std::string tag;
            // Not const, because operator[] inserts missing keys. A missing number then reads as
            // an empty string, on which std::stoi throws and the test fails.
            auto f = fontFields(line, tag);
            ++seen[tag];
            if (tag == "common") {
                scaleW = std::stoi(f["scaleW"]);
                scaleH = std::stoi(f["scaleH"]);
                lineHeight = std::stoi(f["lineHeight"]);
                EXPECT_EQ(f["pages"], "1") << e.name;
            } else if (tag == "page") {
                ASSERT_FALSE(f["file"].empty()) << e.name;
                page = decodePng(kPack / f["file"]);
                ASSERT_TRUE(page) << e.name << ": page " << f["file"] << " is missing or broken";
            } else if (tag == "chars") {
                declaredChars = std::stoi(f["count"]);
            } else if (tag == "char") {
                const int id = std::stoi(f["id"]), x = std::stoi(f["x"]), y = std::stoi(f["y"]);
                const int w = std::stoi(f["width"]), h = std::stoi(f["height"]);
                ids.insert(id);
                EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= scaleW && y + h <= scaleH)
                    << e.name << " char " << id;
                EXPECT_GT(std::stoi(f["xadvance"]), 0) << e.name << " char " << id;
                EXPECT_LE(std::stoi(f["yoffset"]) + h, lineHeight + 8) << e.name << " char " << id;
            }
        }
        EXPECT_EQ(seen["info"], 1) << e.name;
        EXPECT_EQ(seen["common"], 1) << e.name;
        EXPECT_EQ(seen["page"], 1) << e.name;
        ASSERT_TRUE(page) << e.name;
        EXPECT_EQ(page->width, scaleW) << e.name;
        EXPECT_EQ(page->height, scaleH) << e.name;
        // Ids are collected in a set, so a repeated id is kept once and shows up as a mismatch
        // with a declared count that includes the repeat.
        EXPECT_EQ(declaredChars, int(ids.size())) << e.name;
        for (int c = 32; c <= 126; ++c)
            EXPECT_TRUE(ids.count(c)) << e.name << " lacks character " << c;
    }
    EXPECT_GT(fonts, 0);
}

struct Sound {
    int rate = 0;
    std::vector<int16_t> samples;
};

// Walks the RIFF chunks by hand and returns the samples, or nullopt with the reason in why.
// Lengths are checked before the bytes they cover are read.
std::optional<Sound> decodeWav(const fs::path& p, std::string& why) {
    const std::vector<unsigned char> b = readFile(p);
    // Assembles little-endian values byte by byte, independent of the host's byte order; the
    // widening to uint32_t comes before the shift so that a top byte of 0x80 or more does not
    // shift into an int's sign bit.
    auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    // 44 bytes is a 12-byte RIFF header, a 24-byte fmt chunk and an 8-byte data header. Testing
    // the size first keeps the following reads inside the buffer.
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        why = "not a RIFF WAVE file";
        return std::nullopt;
    }
    // The stored size leaves out the first 8 bytes, so a file of 1044 bytes must say 1036.
    if (u32(4) != b.size() - 8) {
        why = "RIFF size does not match the file";
        return std::nullopt;
    }
    Sound s;
    bool format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const uint32_t size = u32(at + 4);
        if (at + 8 + size > b.size()) {
            why = "chunk " + id + " runs past the end";
            return std::nullopt;
        }
        if (id == "fmt ") {
            // Within the chunk's body the format tag is at offset 0, where 1 means PCM, the
            // channel count at 2, the sample rate at 4 and the bits per sample at 14. The size
            // test goes first so these reads stay in the chunk.
            if (size < 16 || u16(at + 8) != 1 || u16(at + 10) != 1 || u16(at + 22) != 16) {
                why = "not 16-bit mono PCM";
                return std::nullopt;
            }
            s.rate = int(u32(at + 12));
            format = true;
        } else if (id == "data") {
            if (!format || size % 2) {
                why = "data before fmt or odd size";
                return std::nullopt;
            }
            for (size_t i = 0; i < size; i += 2) s.samples.push_back(int16_t(u16(at + 8 + i)));
        }
        // RIFF chunks start at even offsets, so an odd body is followed by a pad byte that its
        // size leaves out: a 5-byte body advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (s.samples.empty() || s.rate <= 0) {
        why = "no samples";
        return std::nullopt;
    }
    return s;
}

TEST_F(AssetPack, SoundsAreValidAndLoopsJoinWithoutAClick) {
    int sounds = 0;
    for (const auto& e : entries) {
        if (!e.isSound()) continue;
        ++sounds;
        const auto path = lookup(e.name);
        ASSERT_TRUE(path) << e.name;
        if (path->extension() != ".wav") continue;  // Ogg files are checked by the audio backend
        std::string why;
        const auto s = decodeWav(*path, why);
        ASSERT_TRUE(s) << e.name << ": " << why;
        const double seconds = double(s->samples.size()) / s->rate;
        // The steepest step between neighbouring samples is the yardstick for the loop seam below.
        // The arithmetic is in int, where the widest 16-bit difference, 65535, fits.
        int peak = 0, steepest = 0;
        for (size_t i = 0; i < s->samples.size(); ++i) {
            peak = std::max(peak, std::abs(int(s->samples[i])));
            if (i > 0)
                steepest = std::max(steepest, std::abs(int(s->samples[i]) - s->samples[i - 1]));
        }
        EXPECT_GT(peak, 3000) << e.name << " is nearly silent";
        if (e.layout == ManifestEntry::Layout::Loop) {
            EXPECT_GE(seconds, 0.25) << e.name;
            EXPECT_LE(seconds, 20.0) << e.name;
            // A loop jumps from its last sample back to its first. With a steepest step of 900, a
            // jump from -200 to 500 is 700 and passes, while one of 1000 would stand out as a
            // click.
            const int seam = std::abs(int(s->samples.front()) - s->samples.back());
            EXPECT_LE(seam, steepest) << e.name << " clicks where it loops";
        } else {
            EXPECT_LE(seconds, 3.0) << e.name << " is long for an effect";
        }
    }
    EXPECT_GT(sounds, 0);
}

TEST_F(AssetPack, GeneratorMakesTheSameBytesAgain) {
    // The process id keeps simultaneous runs apart; the removal clears what an earlier process
    // with the same id may have left, which would otherwise be compared too.
    const fs::path out = fs::temp_directory_path() / ("assetgen-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = std::string("\"") + TP_ASSETGEN + "\" \"" + out.string() + "\" \"" +
                                TP_ASSET_MANIFEST + "\" \"" + TP_DEJAVU_DIR + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& f : fs::directory_iterator(out)) {
        ++files;
        const fs::path built = kPack / f.path().filename();
        ASSERT_TRUE(fs::is_regular_file(built)) << built;
        EXPECT_TRUE(readFile(f.path()) == readFile(built))
            << f.path().filename() << " differs between runs";
    }
    EXPECT_GT(files, 0);
    fs::remove_all(out);
}

}  // namespace
