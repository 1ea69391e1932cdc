// Draws and synthesises the game's asset pack into a folder, then checks that it wrote exactly
// the files the manifest lists.
//
// Usage: assetgen OUTPUT_DIR MANIFEST FONT_DIR
//        assetgen --icons OUTPUT_DIR     (the program's icon, in an icon theme's layout)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "families.h"
#include "icons.h"
#include "manifest.h"

namespace {

// Turns the command line into a run of the generator and reports the outcome as an exit code. main
// parses the manifest first, then passes one Pack through each family in turn, and the Pack
// gathers the written names. The comparison has to come last, since a name not yet written would
// count as missing. It checks both directions, prints each difference and returns their number;
// anything above 0 fails the run.
int compareWithManifest(const assetgen::Pack& pack,
                        const std::vector<assetgen::ManifestEntry>& entries) {
    std::set<std::string> listed;
    for (const auto& e : entries) listed.insert(e.name);
    int problems = 0;
    for (const auto& name : listed)
        if (!pack.names().count(name)) {
            std::fprintf(stderr, "assetgen: %s is listed but was not made\n", name.c_str());
            ++problems;
        }
    // A page such as a.png passes when a.fnt is listed. The length test comes first because size()
    // - 4 would wrap around for shorter names.
    for (const auto& name : pack.names())
        if (!listed.count(name)) {
            // Font pages are files of their font, not names of the game.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 &&
                listed.count(name.substr(0, name.size() - 4) + ".fnt"))
                continue;
            std::fprintf(stderr, "assetgen: %s was made but is not listed\n", name.c_str());
            ++problems;
        }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    // argc is tested first, so argv[1] is read only when it exists.
    const bool icons = argc == 3 && std::string(argv[1]) == "--icons";
    if (argc != 4 && !icons) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR MANIFEST FONT_DIR\n       %s --icons OUTPUT_DIR\n",
                     argv[0], argv[0]);
        // Wrong usage exits with 2, a failed run with 1.
        return 2;
    }
    try {
        if (icons) {
            assetgen::writeIcons(argv[2]);
            return 0;
        }
        std::vector<assetgen::ManifestEntry> entries;
        std::ifstream in(argv[2]);
        if (!in) {
            std::fprintf(stderr, "assetgen: cannot read %s\n", argv[2]);
            return 1;
        }
        // Nothing has been created yet, so a malformed manifest leaves the output folder
        // untouched.
        if (auto err = assetgen::parseManifest(in, entries)) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[2], err->line, err->message.c_str());
            return 1;
        }
        std::filesystem::create_directories(argv[1]);
        // The Pack keeps a reference to the fonts, so they must be declared before it and outlive
        // it.
        const assetgen::Fonts fonts(argv[3]);
        assetgen::Pack pack(argv[1], fonts);
        assetgen::drawSpace(pack);
        assetgen::drawHazards(pack);
        assetgen::drawItems(pack);
        assetgen::drawShips(pack);
        assetgen::drawStation(pack);
        assetgen::drawInterface(pack);
        assetgen::drawFlags(pack);
        assetgen::writeFonts(pack);
        assetgen::writeSounds(pack);
        if (compareWithManifest(pack, entries) > 0) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
