#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng::text {

// One line of a text: code points [begin, end) and the width they take. `splitsWord` is set
// when the line ends inside a word that was wider than the whole line.
struct Line {
    size_t begin = 0, end = 0;
    float width = 0;
    bool splitsWord = false;
};

// The pen advance of `c` after `previous` (0 at the start of a line), kerning included.
using AdvanceFunction = std::function<float(char32_t previous, char32_t c)>;

// Cuts a text into lines at each "\n" and, when `maxWidth` > 0, wherever the next word would
// cross it: after spaces, around CJK characters (which need no spaces), or inside a word that is
// wider than the whole line. Spaces at a wrap do not count towards the line's width.
std::vector<Line> breakLines(const std::u32string& text, float maxWidth,
                             const AdvanceFunction& advance);

}  // namespace eng::text
