/*
 * Checks three readings of a fetched page: its visible text, the answer carried in a meta tag, and
 * the blocks of headings, paragraphs and tables that a panel lays out. Small pages with their
 * expected results cover the first two, and one full rank page covers the third. Plain text
 * without markup goes through both the text and the block reading.
 */
#include "page_text.h"

#include <gtest/gtest.h>

using hostcommon::pageAnswer;
using hostcommon::pageText;

TEST(PageTextTest, KeepsWhatAReaderSees) {
    // Table cells are joined by a space and rows by a line break. Runs of blanks shrink to one
    // space and four line breaks to two, an unknown entity stays as written, and a tag that is
    // never closed drops the rest of the text.
    const std::pair<const char*, const char*> cases[] = {
        {"myRank=3&allUser=10", "myRank=3&allUser=10"},
        {"<html><head><title>Rank</title><style>p{color:red}</style></head>"
         "<body><p>Your rank: <b>3</b></p><p>of 10</p></body></html>",
         "Rank\nYour rank: 3\nof 10"},
        {"<table><tr><td>1</td><td>ann</td></tr><tr><td>2</td><td>bob</td></tr></table>",
         "1 ann\n2 bob"},
        {"a<br>b<BR/>c", "a\nb\nc"},
        {"<script>var x = '<p>';</script>shown", "shown"},
        {"<SCRIPT type=x>hidden</SCRIPT>shown", "shown"},
        {"fish &amp; chips &lt;3&gt; &quot;q&quot; &#39;s&#39; a&nbsp;b &unknown;",
         "fish & chips <3> \"q\" 's' a b &unknown;"},
        {"  spaced \t  out  \n\n\n\n next ", "spaced out\n\nnext"},
        {"text <unclosed", "text"},
        {"", ""},
    };
    for (const auto& [page, text] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pageText(page), text);
    }
}

TEST(PageTextTest, CutsLongTextsAtACharacterBoundary) {
    std::string kana;
    for (int i = 0; i < 10; ++i) kana += "\xE3\x83\xA9";  // three bytes each
    // The limit counts bytes. Seven would split the third character, so the text stops after two,
    // at six bytes; the limit of nine below falls on a boundary and is used in full.
    EXPECT_EQ(pageText(kana, 7), "\xE3\x83\xA9\xE3\x83\xA9");
    EXPECT_EQ(pageText(kana, 9), kana.substr(0, 9));
    EXPECT_EQ(pageText("abcdef", 3), "abc");
}

TEST(PageTextTest, APageAnswersWithItsAnswerMeta) {
    // The tag and attribute names match in any case, with either quote and in either order, and
    // entities in the content are decoded. The name must match as a whole, so "tumbleport-answers"
    // and data-name don't count. An empty answer and a missing one both give an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<html><head><meta charset="utf-8"><meta name="tumbleport-answer" )"
         R"(content="myRank=3&amp;allUser=10"></head><body>3rd</body></html>)",
         "myRank=3&allUser=10"},
        {R"(<META CONTENT='myRank=1' NAME='tumbleport-answer'/>)", "myRank=1"},
        {R"(<meta name="description" content="no"><meta name="tumbleport-answer" content="">)", ""},
        {R"(<meta name="tumbleport-answers" content="no">)", ""},
        {R"(<meta data-name="tumbleport-answer" content="no">)", ""},
        {R"(<p>myRank=4</p>)", ""},
        {"myRank=5", ""},
        {R"(<meta name="tumbleport-answer" content="cut)", ""},
    };
    for (const auto& [page, answer] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pageAnswer(page), answer);
    }
}

// A rank page as the score server writes it, read into what the panel lays out.
constexpr const char* kRankPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Rank</title>"
    "<style>td{color:red}</style></head>\n<body>\n<h1>Unlimited ranking</h1>\n"
    "<p class=\"rank\">Your rank: 2</p>\n<p class=\"medals\"><span>gold 1</span><span>silver "
    "0</span></p>\n<table>\n<tr><th>#</th><th></th><th>name</th><th class=\"score\">score</th>"
    "<th class=\"score\">round</th></tr>\n<tr><td>1</td><td class=\"flag\"><img "
    "src=\"flags/us.png\" alt=\"us\"></td><td>Bob &amp; co</td><td class=\"score\">187755</td>"
    "<td class=\"score\">31</td></tr>\n<tr class=\"self\"><td>2</td><td class=\"flag\"><img "
    "src=\"../../etc/passwd\" alt=\"jp\"></td><td>Ann</td><td class=\"score\">99</td><td "
    "class=\"score\">4</td></tr>\n<tr><td colspan=\"5\">more</td></tr>\n</table>\nthe end\n"
    "</body></html>\n";

TEST(PageTextTest, APageIsReadIntoHeadingsParagraphsAndTables) {
    using hostcommon::PageBlock;
    std::vector<PageBlock> blocks = hostcommon::pageBlocks(kRankPage);
    // The five are the heading, two paragraphs, the table and the loose text after it. The title
    // and the style sheet in the head yield no block.
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[0].kind, PageBlock::Kind::Heading);
    EXPECT_EQ(blocks[0].text, "Unlimited ranking");
    EXPECT_EQ(blocks[1].text, "Your rank: 2");
    // The two spans touch in the page, yet their texts come out with a space between them.
    EXPECT_EQ(blocks[2].text, "gold 1 silver 0");
    ASSERT_EQ(blocks[3].kind, PageBlock::Kind::Table);
    const auto& rows = blocks[3].rows;
    ASSERT_EQ(rows.size(), 4u);
    // The empty header cell before this one still takes a place, so the name column is at index 2
    // in the header as in the rows below.
    EXPECT_TRUE(rows[0].cells[2].header);
    EXPECT_TRUE(rows[0].cells[3].alignRight);
    // Only the file name is kept from "flags/us.png".
    EXPECT_EQ(rows[1].cells[1].picture, "us.png");
    EXPECT_EQ(rows[1].cells[2].text, "Bob & co");
    EXPECT_FALSE(rows[1].marked);
    // The mark comes from the row's class "self", which the row above lacks.
    EXPECT_TRUE(rows[2].marked);
    // An address that is no plain picture name shows its alternative text instead.
    EXPECT_EQ(rows[2].cells[1].picture, "");
    EXPECT_EQ(rows[2].cells[1].text, "jp");
    // The last row has a single cell, whose colspan of 5 is kept so that it can stretch over all
    // five columns.
    EXPECT_EQ(rows[3].cells[0].span, 5);
    EXPECT_EQ(blocks[4].kind, PageBlock::Kind::Paragraph);
    // Text that stands outside any element of its own still becomes a paragraph.
    EXPECT_EQ(blocks[4].text, "the end");

    // Plain text: a paragraph a line.
    blocks = hostcommon::pageBlocks("myRank=3\nallUser=10");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].text, "allUser=10");
}
