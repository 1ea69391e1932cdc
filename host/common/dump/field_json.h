#pragma once

#include <string>

namespace eng {
class Node;
}

namespace headless {

// The play field found under `root` (the running scene), as the runner's `field` object; empty
// when there is no field.
std::string fieldJson(eng::Node* root);
// The shared background layer, as the runner's `background` object.
std::string backgroundJson();

}  // namespace headless
