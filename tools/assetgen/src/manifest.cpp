/*
 * Turns manifest text into checked entries and maps names to the files that ship. Parsing strips
 * comments, splits a line into words, matches the layout against the kind of file and stops at the
 * first bad line. The kind depends only on the name's ending, which the entry methods and the
 * parser test through one shared helper.
 */
#include "manifest.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// The length test comes first because the unsigned subtraction would wrap round for a short name.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The last %c catches trailing text: 32x32 converts three items and passes, while 32x32a converts
// four and is refused. a and b may be changed even when the result is false.
bool parsePair(const std::string& text, int& a, int& b) {
    char x = 0, extra = 0;
    return std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) == 3 && x == 'x' && a > 0 &&
           b > 0;
}

}  // namespace

bool ManifestEntry::isSound() const {
    return endsWith(name, ".m4a") || endsWith(name, ".wav") || endsWith(name, ".ogg");
}

bool ManifestEntry::isPicture() const {
    return endsWith(name, ".png");
}

std::optional<ManifestError> parseManifest(std::istream& in, std::vector<ManifestEntry>& out) {
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A line left blank by this is skipped below but still counted, so error numbers match the
        // file.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ManifestEntry e;
        e.line = number;
        if (!(words >> e.name)) continue;
        std::string layout, a, b, rest;
        // Missing words leave their strings empty, which the branches below use to detect absent
        // arguments.
        words >> layout >> a >> b;
        if (words >> rest) return ManifestError{number, "unexpected text: " + rest};
        bool ok = true;
        if (layout.empty()) {
            ok = a.empty();
        } else if (layout == "cells") {
            e.layout = ManifestEntry::Layout::Cells;
            // For example, "cells 32x32 11x1" describes a sheet of 352 by 32 pixels.
            ok = parsePair(a, e.width, e.height) && parsePair(b, e.columns, e.rows);
        } else if (layout == "size" || layout == "min") {
            e.layout = layout == "size" ? ManifestEntry::Layout::Size : ManifestEntry::Layout::Min;
            ok = parsePair(a, e.width, e.height) && b.empty();
        } else if (layout == "bmfont") {
            e.layout = ManifestEntry::Layout::BmFont;
            ok = a.empty() && endsWith(e.name, ".fnt");
        } else if (layout == "loop") {
            e.layout = ManifestEntry::Layout::Loop;
            ok = a.empty() && e.isSound();
        } else {
            ok = false;
        }
        if (!ok) return ManifestError{number, "bad layout for " + e.name};
        const bool picture = e.isPicture();
        if ((e.layout == ManifestEntry::Layout::Cells || e.layout == ManifestEntry::Layout::Size ||
             e.layout == ManifestEntry::Layout::Min) &&
            !picture)
            return ManifestError{number, "a picture layout on " + e.name};
        if (!picture && !e.isSound() && !endsWith(e.name, ".fnt"))
            return ManifestError{number, "unknown kind of file: " + e.name};
        if (!seen.insert(e.name).second) return ManifestError{number, "listed twice: " + e.name};
        // Only a fully checked entry gets here, so after an error out still holds the entries from
        // earlier lines.
        out.push_back(e);
    }
    return std::nullopt;
}

std::string shippedName(const std::string& name) {
    if (endsWith(name, ".m4a")) return name.substr(0, name.size() - 4) + ".wav";
    return name;
}

}  // namespace assetgen
