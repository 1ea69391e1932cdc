#pragma once

#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

// One finger. Locations are in view coordinates (frame pixels, origin top left); `location()`
// converts to design units (origin bottom left).
class Touch : public Ref {
  public:
    explicit Touch(int id) : id_(id) {}
    int id() const { return id_; }
    Vec2 locationInView() const { return view_; }
    Vec2 previousLocationInView() const { return previousView_; }
    Vec2 startLocationInView() const { return startView_; }
    Vec2 location() const;
    Vec2 previousLocation() const;
    Vec2 startLocation() const;

    // Used by hosts: the first location, and every later one.
    void begin(Vec2 view) { view_ = previousView_ = startView_ = view; }
    void moveTo(Vec2 view) {
        previousView_ = view_;
        view_ = view;
    }

  private:
    int id_;
    Vec2 view_, previousView_, startView_;
};

using TouchList = std::vector<Touch*>;

// Receives every touch that no targeted delegate swallowed, as sets.
class StandardTouchDelegate {
  public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const TouchList&) {}
    virtual void touchesMoved(const TouchList&) {}
    virtual void touchesEnded(const TouchList&) {}
    virtual void touchesCancelled(const TouchList&) {}
    // The object kept alive while it is called, when it is reference counted.
    virtual Ref* touchDelegateObject() { return nullptr; }
};

// Sees one touch at a time; the rest of a touch goes to it only if it claimed it in touchBegan.
class TargetedTouchDelegate {
  public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
    virtual Ref* touchDelegateObject() { return nullptr; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Hands touches to delegates by priority (lower first; equal priorities in order of
// registration), targeted delegates before standard ones. A targeted delegate that swallows
// keeps the touches it claimed from everyone after it. Delegates may be added and removed while
// a touch is being dispatched: removal takes effect at once, additions after the dispatch.
class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();

    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(const void* delegate);
    void removeAllDelegates();
    bool hasDelegate(const void* delegate) const;
    int priorityOf(const void* delegate) const;

    // While disabled (during a scene transition) touches are dropped.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    void dispatch(TouchPhase phase, const TouchList& touches);

  private:
    struct Handler;
    void insert(std::shared_ptr<Handler> h);
    void flushPending();

    std::vector<std::shared_ptr<Handler>> targeted_;
    std::vector<std::shared_ptr<Handler>> standard_;
    std::vector<std::shared_ptr<Handler>> pending_;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace eng
