/*
 * Feeds small pages to two functions and compares the text that comes back: pageText reduces HTML
 * to readable lines, and pageAnswer returns the content of one particular meta tag.
 */
#include "page_text.h"

#include <gtest/gtest.h>

using desktop::pageAnswer;
using desktop::pageText;

TEST(PageTextTest, KeepsWhatAReaderSees) {
    // Ends of paragraphs and rows become line breaks, while table cells are parted by a space.
    // Blanks collapse, four newlines shrink to one empty line, and an unknown entity stays as
    // written.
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
    // Seven bytes hold two whole characters (six bytes) and one byte of a third, which is dropped.
    // Nine bytes end exactly after the third.
    EXPECT_EQ(pageText(kana, 7), "\xE3\x83\xA9\xE3\x83\xA9");
    EXPECT_EQ(pageText(kana, 9), kana.substr(0, 9));
    EXPECT_EQ(pageText("abcdef", 3), "abc");
}

TEST(PageTextTest, APageAnswersWithItsAnswerMeta) {
    // Attribute order, quote style and letter case do not matter, but the name must match in full
    // and belong to the name attribute itself. A tag cut off before its end gives the empty text.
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
