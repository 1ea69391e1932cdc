#pragma once

#include <string>

#include "engine/touch.h"
#include "engine/wheel.h"

namespace eng {

// Sees every input as a host hands it to the engine, before it is delivered: touches, the back
// key, wheel turns and what goes to the attached text field. A host that records a session
// installs one; the engine works the same with or without it.
class InputTap {
  public:
    virtual ~InputTap() = default;
    // `touch` is at its new location already (design units through Touch::location()).
    virtual void touch(TouchPhase phase, const Touch& touch) = 0;
    virtual void back() = 0;
    virtual void wheel(const WheelEvent& event) = 0;
    // Only what reaches an attached text field; "\n" is the done key.
    virtual void text(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void composition(const std::string& text) = 0;
};

// The installed tap, or null (the default). Not owned.
InputTap* inputTap();
void setInputTap(InputTap* tap);

}  // namespace eng
