// The pack's manifest: every file the game loads, with the layout of sprite sheets.
// Lines are "NAME [LAYOUT]"; '#' starts a comment. Layouts:
//   cells WxH CxR   a sheet of C columns by R rows of W x H cells
//   size WxH        exactly W x H pixels
//   min WxH         at least W x H pixels
//   bmfont          a text bitmap font whose page pictures ship beside it
//   loop            a sound that the game plays looping
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct ManifestEntry {
    enum class Layout { None, Cells, Size, Min, BmFont, Loop };
    std::string name;
    Layout layout = Layout::None;
    int width = 0, height = 0;  // cell size for Cells, picture size for Size and Min
    int columns = 1, rows = 1;
    int line = 0;

    bool isSound() const;
    bool isPicture() const;
    // Expected pixel size of a Cells or Size picture.
    int sheetWidth() const { return width * columns; }
    int sheetHeight() const { return height * rows; }
};

struct ManifestError {
    int line;
    std::string message;
};

// Parses the manifest; on a malformed line returns the error instead.
std::optional<ManifestError> parseManifest(std::istream& in, std::vector<ManifestEntry>& out);

// The file under which the pack ships a name: sounds the game asks for as ".m4a" ship as ".wav".
std::string shippedName(const std::string& name);

}  // namespace assetgen
