#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/action.h"
#include "engine/animation.h"

namespace eng {

class MoveBy : public TimedAction {
  public:
    MoveBy(float duration, Vec2 delta) : TimedAction(duration), delta_(delta) {}
    static Ptr<MoveBy> create(float duration, Vec2 delta) { return make<MoveBy>(duration, delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 start_;
    Vec2 delta_;
};

class MoveTo : public MoveBy {
  public:
    MoveTo(float duration, Vec2 destination) : MoveBy(duration, {}), destination_(destination) {}
    static Ptr<MoveTo> create(float duration, Vec2 to) { return make<MoveTo>(duration, to); }
    void startWithTarget(Node* target) override;

  private:
    Vec2 destination_;
};

class Delay : public TimedAction {
  public:
    explicit Delay(float duration) : TimedAction(duration) {}
    static Ptr<Delay> create(float duration) { return make<Delay>(duration); }
    void update(float) override {}
};

// Calls a function once, in the frame it is reached.
class CallBack : public TimedAction {
  public:
    explicit CallBack(std::function<void()> fn) : TimedAction(0), fn_(std::move(fn)) {}
    static Ptr<CallBack> create(std::function<void()> fn) { return make<CallBack>(std::move(fn)); }
    // A node member taking the node that runs the action.
    template <class T>
    static Ptr<CallBack> create(T* receiver, void (T::*fn)(Node*)) {
        auto action = make<CallBack>(nullptr);
        action->fn_ = [receiver, fn, a = action.get()] { (receiver->*fn)(a->target()); };
        return action;
    }
    void update(float t) override;

  private:
    std::function<void()> fn_;
    bool called_ = false;
};

// Changes the opacity from its value at the start to `to`.
class FadeTo : public TimedAction {
  public:
    FadeTo(float duration, uint8_t to) : TimedAction(duration), to_(to) {}
    static Ptr<FadeTo> create(float duration, uint8_t to) { return make<FadeTo>(duration, to); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    uint8_t from_ = 255;
    uint8_t to_;
};

inline Ptr<FadeTo> fadeIn(float duration) {
    return FadeTo::create(duration, 255);
}
inline Ptr<FadeTo> fadeOut(float duration) {
    return FadeTo::create(duration, 0);
}

// Runs its actions one after another; time left over by one goes to the next in the same frame.
class Sequence : public TimedAction {
  public:
    explicit Sequence(std::vector<Ptr<TimedAction>> actions);
    static Ptr<Sequence> create(std::initializer_list<Ptr<TimedAction>> actions) {
        return make<Sequence>(std::vector<Ptr<TimedAction>>(actions));
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;
    void update(float) override {}

  private:
    std::vector<Ptr<TimedAction>> actions_;
    size_t current_ = 0;
};

// Restarts its action every time it ends, until stopped.
class RepeatForever : public Action {
  public:
    explicit RepeatForever(TimedAction* inner) : inner_(inner) {}
    static Ptr<RepeatForever> create(TimedAction* inner) { return make<RepeatForever>(inner); }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

  private:
    Ptr<TimedAction> inner_;
};

// Shows the frames of an animation on a sprite, each for the animation's delay.
class Animate : public TimedAction {
  public:
    explicit Animate(Animation* animation);
    static Ptr<Animate> create(Animation* animation) { return make<Animate>(animation); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    Ptr<Animation> animation_;
    Ptr<SpriteFrame> original_;
    Sprite* sprite_ = nullptr;  // the target, when it is a sprite (found once, at the start)
    int shown_ = -1;
};

}  // namespace eng
