#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/ref.h"

namespace eng {

// Something that changes a node over time. An action runs on one target at a time; the action
// manager steps it once a frame while its target is in the running scene.
class Action : public Ref {
  public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;

  private:
    int tag_ = kNoTag;
};

// An action with a duration: `update(t)` sees its progress from 0 to 1. Elapsed time is kept in
// double precision and a small tolerance absorbs float frame steps, so a 1 s action at 60 fps
// finishes exactly on its 60th frame.
class TimedAction : public Action {
  public:
    explicit TimedAction(float duration) : duration_(duration) {}
    float duration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Time past the end of the action in its last step (handed on by sequences).
    float overshoot() const;
    virtual void update(float t) = 0;

  protected:
    double elapsed_ = 0;

  private:
    float duration_;
    bool started_ = false;
};

// Stepped by the director every frame, before the scheduler's callbacks.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActions(const Node* target);
    Action* actionByTag(int tag, const Node* target) const;
    size_t runningActionCount(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    void update(float dt);

  private:
    struct Element {
        Node* target = nullptr;
        bool paused = false;
        std::vector<Ptr<Action>> actions;
    };
    Element* find(const Node* target) const;
    void compact();

    std::unordered_map<const Node*, std::unique_ptr<Element>> elements_;
    std::vector<Element*> order_;  // elements in order of creation, stepped in that order
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace eng
