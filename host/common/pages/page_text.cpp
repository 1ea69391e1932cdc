/*
 * Turns a page's markup into plain text, into blocks for layout, or into the answer held by its
 * meta tag, scanning from left to right without building a tree. The three entry points share the
 * helpers that name a tag, read its attributes and decode entities. pageBlocks feeds characters,
 * entities and tags to a BlockReader, which remembers the open cell, heading and table between
 * calls. A tag runs to the next '>', even when that stands inside quotes.
 */
#include "page_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>

#include "online/AnswerParser.h"

namespace hostcommon {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The tag's name, lower case, with a leading "/" for a closing tag.
std::string tagName(std::string_view tag) {
    size_t i = 0;
    std::string name;
    if (i < tag.size() && tag[i] == '/') name += tag[i++];
    while (i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i]))) name += tag[i++];
    return lower(name);
}

bool breaksLine(const std::string& name) {
    return name == "br" || name == "/p" || name == "/div" || name == "/tr" || name == "/li" ||
           name == "/h1" || name == "/h2" || name == "/h3" || name == "/table" || name == "/title";
}

// The non-breaking space becomes a plain space, so collapse folds it with its neighbours.
const std::pair<std::string_view, std::string_view> kEntities[] = {
    {"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},   {"&quot;", "\""},
    {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
};

// Appends the character that the entity at the start of `text` stands for, or the "&" itself
// when it is none of the common ones; returns how many bytes were read.
size_t appendEntity(std::string_view text, std::string& out) {
    for (const auto& [entity, character] : kEntities) {
        if (text.starts_with(entity)) {
            out += character;
            return entity.size();
        }
    }
    out += '&';
    return 1;
}

// Decoded text is not read again, so "&amp;lt;" gives "&lt;" and not "<".
std::string decodeEntities(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            i += appendEntity(text.substr(i), out);
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The value of attribute `name` (lower case) in the inside of a tag, entities decoded; nothing
// when the tag has no such quoted attribute.
std::optional<std::string> attribute(std::string_view tag, const std::string& name) {
    // Lowering keeps the length, so a position found here also holds in `tag`, from which the
    // value is cut with its case unchanged.
    std::string lowered = lower(tag);
    for (size_t at = lowered.find(name + "="); at != std::string::npos;
         at = lowered.find(name + "=", at + 1)) {
        size_t quote = at + name.size() + 1;
        // The name must start a word: for "name", the hit inside data-name="x" follows a '-' and
        // is passed over, and the search goes on to a later name="y".
        bool startsWord = at == 0 || std::isspace(static_cast<unsigned char>(lowered[at - 1]));
        if (!startsWord || quote >= tag.size() || (tag[quote] != '"' && tag[quote] != '\'')) {
            continue;
        }
        size_t end = tag.find(tag[quote], quote + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return decodeEntities(tag.substr(quote + 1, end - quote - 1));
    }
    return std::nullopt;
}

// Spaces and tabs collapsed to one space, no space at the start or end of a line, at most one
// empty line in a row.
std::string collapse(const std::string& text) {
    std::string out;
    // A space is only noted here and written when a visible character follows on the same line,
    // which drops spaces at line ends. `newlines` counts the breaks since the last visible
    // character: "a \t b\n\n\n c" becomes "a b\n\nc", as the third break finds the count at 2 and
    // the space after it is not noted.
    bool pendingSpace = false;
    int newlines = 0;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            pendingSpace = false;
            if (!out.empty() && newlines < 2) out += '\n';
            ++newlines;
        } else if (c == ' ' || c == '\t') {
            pendingSpace = !out.empty() && newlines == 0;
        } else {
            if (pendingSpace) out += ' ';
            pendingSpace = false;
            newlines = 0;
            out += c;
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

std::string pageText(std::string_view page, size_t maxBytes) {
    std::string text;
    size_t i = 0;
    while (i < page.size()) {
        char c = page[i];
        if (c == '<') {
            size_t end = page.find('>', i);
            if (end == std::string_view::npos) break;  // a cut-off tag ends the text
            std::string name = tagName(page.substr(i + 1, end - i - 1));
            i = end + 1;
            if (name == "script" || name == "style") {
                // The contents are jumped over up to the closing tag, which the next turn reads
                // like other tags and which adds nothing. Without a closing tag the rest of the
                // page is dropped.
                size_t close = lower(page.substr(i)).find("</" + name);
                i = close == std::string::npos ? page.size() : i + close;
            } else if (breaksLine(name)) {
                text += '\n';
            } else if (name == "/td" || name == "/th") {
                // Keeps the words of neighbouring cells apart.
                text += ' ';
            }
        } else if (c == '&') {
            i += appendEntity(page.substr(i), text);
        } else {
            text += c;
            ++i;
        }
    }
    text = collapse(text);
    if (text.size() > maxBytes) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to where
        // that character starts. With a limit of 4, "abc" followed by a two-byte letter is 5 bytes
        // long; text[4] is a continuation byte, so the cut becomes 3 and "abc" stays.
        size_t cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    return text;
}

namespace {

// Builds the blocks of a page from its text and tags, in order.
class BlockReader {
  public:
    void text(char c) { target() += c; }
    void entity(std::string_view from, size_t& i) { i += appendEntity(from, target()); }

    void tag(const std::string& name, std::string_view inside) {
        // Text before the heading becomes paragraphs first. While heading_ is set endParagraph
        // does nothing, so a <br> or <div> inside the heading does not split it.
        if (name == "h1" || name == "h2" || name == "h3") {
            endParagraph();
            heading_ = true;
        } else if (name == "/h1" || name == "/h2" || name == "/h3") {
            add(PageBlock::Kind::Heading, std::exchange(line_, {}));
            heading_ = false;
        } else if (name == "table") {
            endParagraph();
            blocks_.push_back({PageBlock::Kind::Table, {}, {}});
            table_ = blocks_.size() - 1;
        } else if (name == "/table") {
            endCell();
            table_ = kNone;
        } else if (name == "tr" && table_ != kNone) {
            // The cell is closed before rows or cells grow, because growing a vector can move the
            // cell that cell_ points to.
            endCell();
            blocks_[table_].rows.push_back({{}, hasClass(inside, "self")});
        } else if ((name == "td" || name == "th") && table_ != kNone) {
            endCell();
            std::vector<PageRow>& rows = blocks_[table_].rows;
            // A cell that comes before the table's first <tr> gets a row of its own.
            if (rows.empty()) rows.emplace_back();
            // A missing colspan counts as 1. atoi gives 0 for text that is not a number, which the
            // clamp raises to 1, and "100" is lowered to 64.
            int span = std::atoi(attribute(inside, "colspan").value_or("1").c_str());
            rows.back().cells.push_back(
                {{}, {}, name == "th", hasClass(inside, "score"), std::clamp(span, 1, 64)});
            cell_ = &rows.back().cells.back();
        } else if (name == "/td" || name == "/th" || name == "/tr") {
            endCell();
        } else if (name == "img" && cell_) {
            cell_->picture = pictureName(attribute(inside, "src").value_or(""));
            // The alternative text stands in when the address gives no usable picture name.
            if (cell_->picture.empty()) cell_->text += attribute(inside, "alt").value_or("");
        } else if (name == "/span") {
            // Keeps the texts of two adjoining spans apart; collapse later removes the space where
            // it is not needed.
            target() += ' ';
        } else if (breaksLine(name) || name == "p" || name == "div" || name == "li") {
            endParagraph();
        }
    }

    // The cell goes first, since add refuses blocks while one is open. The reader is spent
    // afterwards, as its blocks are moved out.
    std::vector<PageBlock> finish() {
        endCell();
        endParagraph();
        return std::move(blocks_);
    }

  private:
    // Text goes to the open cell if there is one, otherwise to the line that will become a heading
    // or paragraphs.
    std::string& target() { return cell_ ? cell_->text : line_; }

    static bool hasClass(std::string_view inside, const std::string& name) {
        // The spaces on both sides make the search match whole class names: "self" is found in
        // "row self" but not in "myself".
        std::string classes = " " + attribute(inside, "class").value_or("") + " ";
        return classes.find(" " + name + " ") != std::string::npos;
    }

    // The picture a cell names, by the file name of its address ("flags/us.png": "us.png"), when
    // that is a plain name of a picture of the asset pack.
    static std::string pictureName(const std::string& src) {
        // With no slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole address is
        // the name.
        std::string name = src.substr(src.find_last_of('/') + 1);
        // More than four characters means that something stands before ".png". An address with a
        // query after the file name fails the ending test and gives no picture.
        bool plain = name.size() > 4 && name.size() <= 64 && name.ends_with(".png") &&
                     name[0] != '.' && std::all_of(name.begin(), name.end(), [](unsigned char c) {
                         return std::isalnum(c) || c == '_' || c == '-' || c == '.';
                     });
        return plain ? name : "";
    }

    void endCell() {
        if (cell_) cell_->text = collapse(cell_->text);
        cell_ = nullptr;
    }

    void endParagraph() {
        if (heading_) return;
        // Plain text: a paragraph for each of its lines.
        std::string text = std::exchange(line_, {});
        // For "a\nb", of size 3, the turns take 0 to 1 and 2 to 3, then start is 4 and the loop
        // ends. Empty text takes one turn, and add drops the empty line.
        for (size_t start = 0; start <= text.size();) {
            size_t end = std::min(text.find('\n', start), text.size());
            add(PageBlock::Kind::Paragraph, text.substr(start, end - start));
            start = end + 1;
        }
    }

    void add(PageBlock::Kind kind, const std::string& text) {
        if (cell_) return;
        std::string collapsed = collapse(text);
        if (!collapsed.empty()) blocks_.push_back({kind, collapsed, {}});
    }

    std::vector<PageBlock> blocks_;
    std::string line_;
    static constexpr size_t kNone = size_t(-1);
    // An index, because a pointer to the block would dangle when blocks_ grows.
    size_t table_ = kNone;  // the open table's block
    // The open cell; no block is added while it is open.
    PageCell* cell_ = nullptr;
    bool heading_ = false;
};

}  // namespace

std::vector<PageBlock> pageBlocks(std::string_view page) {
    BlockReader reader;
    for (size_t i = 0; i < page.size();) {
        if (page[i] == '&') {
            // The reader moves `i` past the entity itself, or past the "&" alone when it is not a
            // known one.
            reader.entity(page.substr(i), i);
            continue;
        }
        if (page[i] != '<') {
            reader.text(page[i++]);
            continue;
        }
        size_t end = page.find('>', i);
        if (end == std::string_view::npos) break;  // a cut-off tag ends the page
        std::string_view inside = page.substr(i + 1, end - i - 1);
        std::string name = tagName(inside);
        i = end + 1;
        // Unlike in pageText, the head and title are skipped too, so the page's title makes no
        // block.
        if (name == "script" || name == "style" || name == "head" || name == "title") {
            size_t close = lower(page.substr(i)).find("</" + name);
            i = close == std::string::npos ? page.size() : i + close;
            continue;
        }
        reader.tag(name, inside);
    }
    return reader.finish();
}

// Looks at the raw page, the head included, and the first matching element decides, even when it
// has no content. A '>' within the content must be written "&gt;", since the tag ends at the first
// one.
std::string pageAnswer(std::string_view page) {
    for (size_t open = page.find('<'); open != std::string_view::npos;
         open = page.find('<', open + 1)) {
        size_t end = page.find('>', open);
        if (end == std::string_view::npos) break;
        std::string_view tag = page.substr(open + 1, end - open - 1);
        // A meta element without a name gives an empty optional, which equals no text, so it is
        // passed over.
        if (tagName(tag) != "meta" || attribute(tag, "name") != kAnswerMeta) continue;
        return attribute(tag, "content").value_or("");
    }
    return {};
}

}  // namespace hostcommon
