/*
 * Loads bitmap fonts from text .fnt files and answers lookups of glyphs, kerning and pages. load
 * tries a process-wide cache, then reads the file and gives its text to BitmapFontParser, which
 * fills the font's tables. A bad common or page line fails the whole font with a reason for the
 * log, while a bad char line is skipped and counted and a bad kerning line is skipped silently.
 * Failed fonts are not cached, so the next request reads the file again.
 */
#include "engine/bitmap_font.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"

namespace eng {
namespace {

constexpr int kMaxPages = 16;

// One line of a .fnt file: its tag and its key=value pairs (values may be quoted).
struct FntLine {
    // The tag and the values are views into the file's content, so a line must not outlive that
    // buffer.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    std::optional<std::string_view> text(std::string_view key) const {
        // When a key is repeated, its first value wins.
        for (const auto& [k, v] : values)
            if (k == key) return v;
        return std::nullopt;
    }
    // The whole value has to be a decimal int: 12 and -3 are read, while 12px, +5, an empty value
    // or one too large for int give no number.
    std::optional<int> number(std::string_view key) const {
        auto v = text(key);
        if (!v) return std::nullopt;
        int n = 0;
        auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), n);
        if (error != std::errc() || end != v->data() + v->size()) return std::nullopt;
        return n;
    }
};

// The carriage return counts as space, so files with CRLF line ends do not carry it into a line's
// last value.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Moves i through the line once. From page id=0 file="a b.png" it takes the tag page and the pairs
// id, 0 and file, a b.png; the quotes let a value hold spaces and are not part of it.
FntLine splitLine(std::string_view line) {
    FntLine out;
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && isSpace(line[i])) ++i;
    };
    skipSpaces();
    size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    out.tag = line.substr(start, i - start);
    while (true) {
        skipSpaces();
        if (i >= line.size()) return out;
        start = i;
        while (i < line.size() && line[i] != '=' && !isSpace(line[i])) ++i;
        std::string_view key = line.substr(start, i - start);
        if (i >= line.size() || line[i] != '=') continue;  // a bare word: not a pair
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. i then ends one past the line's size,
            // which the check at the top of the loop accepts.
            if (close == std::string_view::npos) close = line.size();
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            start = i;
            while (i < line.size() && !isSpace(line[i])) ++i;
            value = line.substr(start, i - start);
        }
        out.values.emplace_back(key, value);
    }
}

std::unordered_map<std::string, Ptr<BitmapFont>>& cache() {
    // Never deleted, so the cached fonts are not released while statics are torn down; purgeCache
    // is what empties it.
    static auto* fonts = new std::unordered_map<std::string, Ptr<BitmapFont>>();
    return *fonts;
}

}  // namespace

// Reads a .fnt file into a BitmapFont; on failure leaves a reason in `error`.
struct BitmapFontParser {
    // Works in three steps: read all lines, load the page images, then add the chars. Chars are
    // checked against the size of their image, so they wait for the images wherever they stand in
    // the file. Page lines must come after the common line, which sets how many pages there are.
    // Lines with other tags are passed over.
    static Ptr<BitmapFont> parse(const std::string& name, std::string_view content,
                                 const std::filesystem::path& folder, std::string& error) {
        if (content.starts_with("BMF")) {
            error = "binary .fnt files are not supported";
            return nullptr;
        }
        Ptr<BitmapFont> font = make<BitmapFont>();
        int pages = 0;
        std::vector<std::string> pageFiles;
        std::vector<FntLine> chars;  // read once the pages are known
        size_t lineNumber = 0, badChars = 0;
        for (size_t pos = 0; pos < content.size();) {
            size_t end = content.find('\n', pos);
            if (end == std::string_view::npos) end = content.size();
            FntLine line = splitLine(content.substr(pos, end - pos));
            // Without a newline at the end of the file, end is content.size() and pos goes one
            // past it, which ends the loop.
            pos = end + 1;
            ++lineNumber;
            if (line.tag == "common") {
                auto lineHeight = line.number("lineHeight");
                auto base = line.number("base");
                auto pageCount = line.number("pages");
                if (!lineHeight || *lineHeight <= 0 || !base) {
                    error = "bad common line " + std::to_string(lineNumber);
                    return nullptr;
                }
                // A page count that is missing, or is not a number, is taken as one page.
                pages = pageCount.value_or(1);
                if (pages < 1 || pages > kMaxPages) {
                    error = "bad page count " + std::to_string(pages);
                    return nullptr;
                }
                font->lineHeight_ = float(*lineHeight);
                font->base_ = float(*base);
                // Sized at once so that page lines may come in any order; an id that got no file
                // stays empty and is caught after the loop. A second common line would clear the
                // names gathered so far.
                pageFiles.assign(size_t(pages), {});
            } else if (line.tag == "page") {
                auto id = line.number("id");
                auto file = line.text("file");
                if (pages == 0 || !id || *id < 0 || *id >= pages || !file || file->empty()) {
                    error = "bad page line " + std::to_string(lineNumber);
                    return nullptr;
                }
                pageFiles[size_t(*id)] = std::string(*file);
            } else if (line.tag == "char") {
                chars.push_back(std::move(line));
            } else if (line.tag == "kerning") {
                auto first = line.number("first"), second = line.number("second");
                auto amount = line.number("amount");
                // A negative code would turn into a huge char32_t, so such pairs are left out. For
                // a repeated pair the last amount stays.
                if (first && second && amount && *first >= 0 && *second >= 0)
                    font->kerning_[{char32_t(*first), char32_t(*second)}] = float(*amount);
            }
        }
        if (pages == 0) {
            error = "no common line";
            return nullptr;
        }
        for (int id = 0; id < pages; ++id) {
            const std::string& file = pageFiles[size_t(id)];
            if (file.empty()) {
                error = "page " + std::to_string(id) + " has no image";
                return nullptr;
            }
            // Page names are relative to the folder of the .fnt file.
            std::string path = (folder / file).string();
            Ptr<Texture> texture = Director::instance().textureCache().addImage(path);
            if (!texture) {
                error = "page image " + file + " cannot be loaded";
                return nullptr;
            }
            font->pages_.push_back(texture);
        }
        for (const FntLine& line : chars)
            if (!addChar(*font, line)) ++badChars;
        if (badChars > 0)
            log::line("bitmap font: " + name + ": skipped " + std::to_string(badChars) +
                      " bad char lines");
        return font;
    }

    // Returns false and leaves the font as it was when a required value is missing or the glyph
    // does not lie on its page. The page and both offsets may be absent and then count as 0.
    static bool addChar(BitmapFont& font, const FntLine& line) {
        auto id = line.number("id"), x = line.number("x"), y = line.number("y");
        auto width = line.number("width"), height = line.number("height");
        auto xAdvance = line.number("xadvance");
        int page = line.number("page").value_or(0);
        if (!id || !x || !y || !width || !height || !xAdvance || *id < 0) return false;
        if (page < 0 || size_t(page) >= font.pages_.size()) return false;
        const Texture& texture = *font.pages_[size_t(page)];
        // A zero width or height is accepted, as a space has only an advance. The rectangle may
        // touch the edge: x = 240 with width 16 just fits a page 256 wide.
        if (*x < 0 || *y < 0 || *width < 0 || *height < 0 || *x + *width > texture.width() ||
            *y + *height > texture.height())
            return false;
        BitmapGlyph g;
        g.source = Rect(float(*x), float(*y), float(*width), float(*height));
        g.xOffset = float(line.number("xoffset").value_or(0));
        g.yOffset = float(line.number("yoffset").value_or(0));
        g.xAdvance = float(*xAdvance);
        g.page = page;
        // A later line with the same id replaces the earlier glyph.
        font.glyphs_[char32_t(*id)] = g;
        return true;
    }
};

void BitmapFont::purgeCache() {
    // A font that is still held through a Ptr lives on, and loading its name again then makes a
    // second object.
    cache().clear();
}

Ptr<BitmapFont> BitmapFont::load(const std::string& fntFile) {
    auto& fonts = cache();
    // The key is the name as given, not the resolved path, so two spellings of one file give two
    // fonts.
    if (auto it = fonts.find(fntFile); it != fonts.end()) return it->second;
    std::optional<std::string> path = files::resolve(fntFile);
    std::optional<std::vector<uint8_t>> bytes = path ? files::readFile(*path) : std::nullopt;
    if (!bytes) {
        log::line("bitmap font: file not found: " + fntFile);
        return nullptr;
    }
    std::string error;
    // The content is only a view, so bytes has to stay alive until parse returns.
    std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    Ptr<BitmapFont> font = BitmapFontParser::parse(
        fntFile, content, std::filesystem::path(*path).parent_path(), error);
    if (!font) {
        log::line("bitmap font: cannot read " + fntFile + ": " + error);
        return nullptr;
    }
    fonts.emplace(fntFile, font);
    return font;
}

// Null when the font lacks the character; the label gives such a character no width and no quad.
const BitmapGlyph* BitmapFont::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = kerning_.find({first, second});
    return it == kerning_.end() ? 0 : it->second;
}

// Any id outside the loaded pages, negative ones included, gives null.
Texture* BitmapFont::page(int id) const {
    return id >= 0 && size_t(id) < pages_.size() ? pages_[size_t(id)].get() : nullptr;
}

}  // namespace eng
