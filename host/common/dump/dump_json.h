#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace headless {

// A part of a state dump: its key and a function that returns its JSON value.
using Section = std::pair<std::string, std::function<std::string()>>;
// A state dump as one line of JSON: the frame number, then every section in order.
std::string dumpJson(long frame, const std::vector<Section>& sections);

}  // namespace headless
