#include "page_text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "online/AnswerParser.h"

namespace desktop {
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
    std::string lowered = lower(tag);
    for (size_t at = lowered.find(name + "="); at != std::string::npos;
         at = lowered.find(name + "=", at + 1)) {
        size_t quote = at + name.size() + 1;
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
                size_t close = lower(page.substr(i)).find("</" + name);
                i = close == std::string::npos ? page.size() : i + close;
            } else if (breaksLine(name)) {
                text += '\n';
            } else if (name == "/td" || name == "/th") {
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
        size_t cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    return text;
}

std::string pageAnswer(std::string_view page) {
    for (size_t open = page.find('<'); open != std::string_view::npos;
         open = page.find('<', open + 1)) {
        size_t end = page.find('>', open);
        if (end == std::string_view::npos) break;
        std::string_view tag = page.substr(open + 1, end - open - 1);
        if (tagName(tag) != "meta" || attribute(tag, "name") != kAnswerMeta) continue;
        return attribute(tag, "content").value_or("");
    }
    return {};
}

}  // namespace desktop
