#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

// A turn of the mouse wheel (or a two-finger scroll on a touch pad) over a point of the screen.
struct WheelEvent {
    Vec2 location;  // design units, origin bottom left
    Vec2 delta;     // in wheel notches: x towards the right, y away from the user
};

class WheelDelegate {
  public:
    virtual ~WheelDelegate() = default;
    // True when the delegate used the turn: nobody after it sees it.
    virtual bool wheelScrolled(const WheelEvent&) { return false; }
    // The object kept alive while it is called, when it is reference counted.
    virtual Ref* wheelDelegateObject() { return nullptr; }
};

// Offers each wheel turn to the delegates by priority (lower first; equal priorities in order of
// registration) until one takes it. Changes while a turn is being offered are safe: a removed
// delegate is skipped at once, an added one sees the next turn.
class WheelDispatcher {
  public:
    void add(WheelDelegate* delegate, int priority);
    void remove(const WheelDelegate* delegate);
    bool has(const WheelDelegate* delegate) const;

    // While disabled (during a scene transition) turns are dropped.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Whether a delegate took the turn.
    bool dispatch(const WheelEvent& event);

  private:
    struct Entry {
        WheelDelegate* delegate;
        int priority;
    };
    std::vector<Entry> entries_;
    bool enabled_ = true;
};

}  // namespace eng
