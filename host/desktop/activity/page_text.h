#pragma once

#include <string>
#include <string_view>

namespace desktop {

// The readable text of a page for the web-view panel: markup tags and the contents of script and
// style elements dropped, a line break for each <br>, </p>, </div>, </tr> and </li>, a space after
// each table cell, the common character entities decoded, runs of spaces collapsed. Plain text
// passes through unchanged apart from the collapsing. At most `maxBytes` bytes are kept, cut at a
// character boundary.
std::string pageText(std::string_view page, size_t maxBytes = 2000);

// What a web view hands back to the game for `page`: the content of its
// <meta name="tumbleport-answer" content="..."> element with the common entities decoded, or the
// empty text when it has none.
std::string pageAnswer(std::string_view page);

}  // namespace desktop
