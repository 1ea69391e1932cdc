/*
 * Keeps one process-wide, non-owning pointer to the current tap, null until set.
 */
#include "engine/input_tap.h"

namespace eng {
namespace {
InputTap* installed = nullptr;
}

InputTap* inputTap() {
    return installed;
}

void setInputTap(InputTap* tap) {
    installed = tap;
}

}  // namespace eng
