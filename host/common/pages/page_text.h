#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostcommon {

// The readable text of a page for the web-view panel: markup tags and the contents of script and
// style elements dropped, a line break for each <br>, </p>, </div>, </tr> and </li>, a space after
// each table cell, the common character entities decoded, runs of spaces collapsed. Plain text
// passes through unchanged apart from the collapsing. At most `maxBytes` bytes are kept, cut at a
// character boundary.
std::string pageText(std::string_view page, size_t maxBytes = 2000);

// One cell of a page's table.
struct PageCell {
    std::string text;
    std::string picture;      // the file name of its picture (a flag's "us.png"), or empty
    bool header = false;      // a <th>
    bool alignRight = false;  // of class "score": numbers, aligned on the right
    int span = 1;             // the columns it spans (colspan)
};

struct PageRow {
    std::vector<PageCell> cells;
    bool marked = false;  // of class "self": the player's own
};

// A heading (<h1> to <h3>), a paragraph (<p>, <div>, a line of text) or a table of a page, in
// the order the page has them; their text has its entities decoded and its spaces collapsed.
struct PageBlock {
    enum class Kind { Heading, Paragraph, Table };
    Kind kind = Kind::Paragraph;
    std::string text;           // of a heading or a paragraph
    std::vector<PageRow> rows;  // of a table
};

// The blocks of `page` that the web-view panel lays out; what the <head>, scripts and styles
// hold is left out. Plain text is one paragraph a line.
std::vector<PageBlock> pageBlocks(std::string_view page);

// What a web view hands back to the game for `page`: the content of its
// <meta name="tumbleport-answer" content="..."> element with the common entities decoded, or the
// empty text when it has none.
std::string pageAnswer(std::string_view page);

}  // namespace hostcommon
