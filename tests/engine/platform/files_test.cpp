/*
 * Checks how file names are resolved against an ordered list of search folders, and how files are
 * read. A fixture builds two small folders in a temporary directory and makes them the search
 * paths, first before second. Resolving returns a full path or nothing, and reading by name goes
 * through the same folders.
 */
#include "engine/files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "temp_dir.h"

namespace eng {
namespace {

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each file contains its own name. Some names exist in both folders or with several sound
        // endings, so that the order of the search decides which one is found.
        for (const char* file : {"first/pic.png", "second/pic.png", "second/sub/deep.txt",
                                 "first/boom.ogg", "second/song.wav", "second/click.m4a",
                                 "first/click.ogg", "second/both.ogg", "second/both.wav"}) {
            dir.write(file, file);
        }
        files::setSearchPaths({(dir.path() / "first").string(), (dir.path() / "second").string()});
    }

    test::TempDir dir;
};

TEST_F(FilesTest, ResolvesThroughSearchPathsAndSoundFallbacks) {
    struct Case {
        std::string name;
        std::string expected;  // relative to the temporary folder; empty when not found
    };
    // The name with a zero byte is 12 characters long: 7 for pic.png, the zero, and 4 for .txt.
    // Code that cut it at the zero would find pic.png, so the full length has to count. For
    // click.m4a, first holds only an Ogg, yet the exact name in second wins, so substitutes are
    // tried after all folders have been searched.
    const Case cases[] = {
        {"pic.png", "first/pic.png"},  // the first search path wins
        {"sub/deep.txt", "second/sub/deep.txt"},
        {"boom.m4a", "first/boom.ogg"},   // missing compressed sound, shipped Ogg
        {"song.mp3", "second/song.wav"},  // ... or WAV
        {"both.caf", "second/both.ogg"},  // Ogg before WAV
        {"boom.M4A", "first/boom.ogg"},
        {"click.m4a", "second/click.m4a"},  // the named file anywhere beats a substitute
        {"pic.jpg", ""},                    // only sounds are substituted
        {"boom.wav", ""},
        {"missing.m4a", ""},
        {"sub", ""},  // a folder is not a file
        {"", ""},
        {std::string("pic.png\0.txt", 12), ""},
        {"/", ""},
        {(dir.path() / "second/song.wav").string(), "second/song.wav"},
        {(dir.path() / "song.wav").string(), ""},  // absolute names are not searched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name: " + c.name);
        std::optional<std::string> found = files::resolve(c.name);
        if (c.expected.empty()) {
            EXPECT_FALSE(found) << *found;
        } else {
            ASSERT_TRUE(found);
            // Compared as paths, so a doubled separator makes no difference.
            EXPECT_EQ(std::filesystem::path(*found), dir.path() / c.expected);
        }
    }
}

TEST_F(FilesTest, ReadsBytesExactly) {
    // The length is given because the data holds a zero byte, at which a plain literal would end.
    // Line ends and bytes above 127 must also come back unchanged.
    const std::string binary("\x89PNG\0\r\n\x1a\xff", 9);
    dir.write("first/raw.bin", binary);
    std::optional<std::vector<uint8_t>> bytes = files::readFile("raw.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);

    dir.write("first/empty.bin", "");
    // An empty file is a successful read with no bytes, unlike a missing file or a folder, which
    // give no value at all.
    ASSERT_TRUE(files::readFile("empty.bin"));
    EXPECT_TRUE(files::readFile("empty.bin")->empty());

    EXPECT_FALSE(files::readFile("missing.bin"));
    EXPECT_FALSE(files::readFile("sub"));
}

TEST_F(FilesTest, SearchPathsCanBeAddedAndComeFromTheEnvironmentByDefault) {
    files::setSearchPaths({(dir.path() / "second").string()});
    EXPECT_EQ(std::filesystem::path(*files::resolve("pic.png")), dir.path() / "second/pic.png");
    // Boom.ogg lies only in first, so it can be found only if the added folder is searched too.
    files::addSearchPath((dir.path() / "first").string());
    EXPECT_EQ(std::filesystem::path(*files::resolve("boom.ogg")), dir.path() / "first/boom.ogg");

    ::setenv("TP_ASSET_DIR", (dir.path() / "first").c_str(), 1);
    // The variable must be set before this call, which drops the folders set above and takes the
    // default from the environment.
    files::resetSearchPaths();
    EXPECT_EQ(files::searchPaths(), std::vector<std::string>{(dir.path() / "first").string()});
}

}  // namespace
}  // namespace eng
