#pragma once

#include <string>
#include <string_view>

namespace tpmarkup {

// `text` safe inside an element or a quoted attribute of HTML, XML or SVG: & < > " and '
// become entities ('&#39;', which every one of them reads).
std::string escapeMarkup(std::string_view text);

}  // namespace tpmarkup
