#include "page_text.h"

#include <gtest/gtest.h>

using desktop::pageAnswer;
using desktop::pageText;

TEST(PageTextTest, KeepsWhatAReaderSees) {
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
    EXPECT_EQ(pageText(kana, 7), "\xE3\x83\xA9\xE3\x83\xA9");
    EXPECT_EQ(pageText(kana, 9), kana.substr(0, 9));
    EXPECT_EQ(pageText("abcdef", 3), "abc");
}

TEST(PageTextTest, TheAnswerIsTheMetaElementsContent) {
    const std::pair<const char*, const char*> cases[] = {
        {"<head><meta charset=\"utf-8\"><meta name=\"tumbleport-answer\" content=\"myRank=3\">"
         "</head><body>Your rank: 3</body>",
         "myRank=3"},
        {"<META CONTENT='myRank=1&amp;allUser=9' NAME='tumbleport-answer'>", "myRank=1&allUser=9"},
        {"<meta name=\"description\" content=\"other\"><p>myRank=7</p>", "myRank=7"},
        {"myRank=2&allUser=5", "myRank=2&allUser=5"},
    };
    for (const auto& [page, answer] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pageAnswer(page), answer);
    }
}
