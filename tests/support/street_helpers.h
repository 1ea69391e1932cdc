#pragma once

// What the field and play tests share about streets: the keys of the field's maps and a street
// that answers what the test sets.
#include <cstdio>
#include <string>

#include "field/StreetParent.h"

namespace street_test {

// The key of the cell whose corner is (x, y), written out the way the game writes it.
inline std::string cellKey(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "{{%f},{%f}}", double(x), double(y));
    return text;
}

// The key a street of row `y` is stored under.
inline std::string rowKey(float y) {
    return cellKey(0, y);
}

// A street whose hit test answers a fixed code and which counts its hazard top-ups.
class FixedStreet : public StreetParent {
  public:
    int code = 0;
    int checks = 0;
    void checkObstacle() override { ++checks; }
    int checkBoom() override { return code; }
};

}  // namespace street_test
