/*
 * Breaks text into ranges of code points, measuring through the caller's advance function.
 * breakLines splits at newlines and hands each paragraph to wrapParagraph when there is a width
 * limit; otherwise the paragraph becomes one line. Wrapping fills a line greedily, remembers the
 * last allowed break and restarts after it.
 */
#include "text/line_breaker.h"

namespace eng::text {
namespace {

// Scripts written without spaces between words: a line may break before or after any of them.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

float widthOf(const std::u32string& text, size_t begin, size_t end,
              const AdvanceFunction& advance) {
    float width = 0;
    for (size_t i = begin; i < end; ++i) width += advance(i > begin ? text[i - 1] : 0, text[i]);
    return width;
}

// Appends the lines of one paragraph (no "\n" inside [begin, end)).
void wrapParagraph(const std::u32string& text, size_t begin, size_t end, float maxWidth,
                   const AdvanceFunction& advance, std::vector<Line>& lines) {
    size_t start = begin;
    while (true) {
        float width = 0;
        size_t breakAt = std::u32string::npos;
        size_t i = start;
        for (; i < end; ++i) {
            char32_t c = text[i];
            float a = advance(i > start ? text[i - 1] : 0, c);
            // Spaces may hang over the edge, so they never force a wrap. The first character is
            // accepted even when too wide, so each line takes at least one and the loop advances.
            if (c != U' ' && i > start && width + a > maxWidth) break;
            if (breaksAnywhere(c) && i > start) breakAt = i;
            width += a;
            if (c == U' ')
                breakAt = i;
            else if (breaksAnywhere(c))
                breakAt = i + 1;
        }
        if (i == end) {
            // The last line of a paragraph keeps its trailing spaces, in range and width, unlike
            // the wrapped lines below.
            lines.push_back({start, end, widthOf(text, start, end, advance)});
            return;
        }
        // A break at the line's own start, from a leading space, would give an empty line, so it
        // counts as none and the word is cut at i.
        const bool split = breakAt == std::u32string::npos || breakAt <= start;
        size_t cut = split ? i : breakAt;
        size_t lineEnd = cut;
        while (lineEnd > start && text[lineEnd - 1] == U' ') --lineEnd;
        // With advances of 10 and a limit of 50, "aaa bbb" overflows at index 5 and breaks at the
        // space, 3: this line is [0, 3) with width 30, and the next starts at 4.
        lines.push_back({start, lineEnd, widthOf(text, start, lineEnd, advance), split});
        start = cut;
        while (start < end && text[start] == U' ') ++start;
        // Only spaces were left, so no empty line is added for them.
        if (start == end) return;
    }
}

}  // namespace

std::vector<Line> breakLines(const std::u32string& text, float maxWidth,
                             const AdvanceFunction& advance) {
    std::vector<Line> lines;
    size_t begin = 0;
    while (true) {
        size_t end = text.find(U'\n', begin);
        if (end == std::u32string::npos) end = text.size();
        if (maxWidth > 0)
            wrapParagraph(text, begin, end, maxWidth, advance, lines);
        else
            lines.push_back({begin, end, widthOf(text, begin, end, advance)});
        // A text ending in a newline gets one more pass with begin at its size, which adds a final
        // empty line.
        if (end == text.size()) return lines;
        begin = end + 1;
    }
}

}  // namespace eng::text
