/*
 * Feeds small manifests written as strings to parseManifest and checks the entries it fills in,
 * then that it refuses malformed text. The parser's result holds a value only on failure, so
 * has_value() being false means success. A separate test covers the output name that shippedName
 * derives from an asset name.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "manifest.h"

namespace {

using assetgen::ManifestEntry;

TEST(Manifest, ReadsEveryLayout) {
    std::istringstream in(
        "# comment\n"
        "\n"
        "plain.png\n"
        "sheet.png cells 32x105 4x1   # trailing comment\n"
        "card.png size 130x184\n"
        "paper.png min 240x210\n"
        "font.fnt bmfont\n"
        "music.m4a loop\n");
    std::vector<ManifestEntry> entries;
    ASSERT_FALSE(assetgen::parseManifest(in, entries).has_value());
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].layout, ManifestEntry::Layout::None);
    EXPECT_EQ(entries[1].layout, ManifestEntry::Layout::Cells);
    // The sheet is the cell size times the grid: 4 columns of 32 give 128, and 1 row of 105 gives
    // 105.
    EXPECT_EQ(entries[1].sheetWidth(), 128);
    EXPECT_EQ(entries[1].sheetHeight(), 105);
    EXPECT_EQ(entries[1].line, 4);
    EXPECT_EQ(entries[2].layout, ManifestEntry::Layout::Size);
    EXPECT_EQ(entries[3].layout, ManifestEntry::Layout::Min);
    EXPECT_EQ(entries[4].layout, ManifestEntry::Layout::BmFont);
    EXPECT_EQ(entries[5].layout, ManifestEntry::Layout::Loop);
}

TEST(Manifest, RejectsMalformedLines) {
    const char* bad[] = {
        "a.png cells 32x32",       // missing grid
        "a.png cells 32x32 0x1",   // empty grid
        "a.png size 32",           // missing height
        "a.png size 32x32 extra",  // trailing words
        "a.wav cells 32x32 1x1",   // a picture layout on a sound
        "a.png loop",              // loop on a picture
        "a.png bmfont",            // bmfont on a picture
        "a.txt",                   // unknown kind of file
        "a.png\na.png",            // listed twice
        "a.png tiles 2x2",         // unknown layout
    };
    for (const char* text : bad) {
        // A fresh stream and vector per text, so a name repeated from one text to the next does
        // not count as listed twice.
        std::istringstream in(text);
        std::vector<ManifestEntry> entries;
        EXPECT_TRUE(assetgen::parseManifest(in, entries).has_value()) << text;
    }
}

TEST(Manifest, ShipsM4aNamesAsWav) {
    EXPECT_EQ(assetgen::shippedName("back_peace.m4a"), "back_peace.wav");
    EXPECT_EQ(assetgen::shippedName("score.wav"), "score.wav");
    EXPECT_EQ(assetgen::shippedName("itembox.png"), "itembox.png");
}

}  // namespace
