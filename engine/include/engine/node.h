#pragma once

#include <climits>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/scheduler.h"

namespace eng {

class Action;

inline constexpr int kNoTag = INT_MIN;

// A node of the scene graph. Children are kept in draw order: by z, then by order of arrival.
// The parent holds a reference to each child. Scheduled callbacks and actions of a node run only
// while it is in the running scene; removal "with cleanup" stops them for good.
class Node : public Ref {
  public:
    Node();
    ~Node() override;

    static Ptr<Node> create() { return make<Node>(); }

    // --- tree
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int z);
    Node* childByTag(int tag) const;
    // The first child that is a T, or null.
    template <class T>
    T* firstChildOfType() const {
        for (const auto& child : children_)
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        return nullptr;
    }
    const std::vector<Ptr<Node>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Node* parent() const { return parent_; }

    int zOrder() const { return z_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // --- geometry (design units; rotation in degrees, clockwise)
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a);
    Vec2 anchorPointInPoints() const;
    // When set, the position places the node's lower-left corner, whatever its anchor.
    bool ignoresAnchorPointForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale; meaningful when both axes agree.
    float scale() const { return scaleX_; }
    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float rotation() const { return rotation_; }
    void setRotation(float degrees);
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // --- colour (children inherit colour/opacity only from nodes that cascade them)
    Color3 color() const { return color_; }
    virtual void setColor(Color3 c) { color_ = c; }
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool cascadesColor() const { return cascadeColor_; }
    void setCascadeColor(bool on) { cascadeColor_ = on; }

    // --- transforms
    const Affine& nodeToParentTransform() const {
        return transformDirty_ ? updateTransform() : transform_;
    }
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // (0, 0, content size) in the parent's space.
    Rect boundingBox() const;

    // --- life in the running scene
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops the node's actions and callbacks, and those of its subtree, for good.
    virtual void cleanup();

    // --- callbacks
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        scheduleSelector(static_cast<Selector>(fn), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        scheduleSelector(static_cast<Selector>(fn), 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleKey(static_cast<Selector>(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isScheduledKey(static_cast<Selector>(fn));
    }
    // A named lambda callback, for code that is not a node member.
    void schedule(const std::string& name, TickFunction fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void unschedule(const std::string& name) { unscheduleKey(name); }
    bool isScheduled(const std::string& name) const { return isScheduledKey(name); }
    // The per-frame `update` of this node.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt) { (void)dt; }
    // Stops and restarts this node's callbacks and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    size_t runningActionCount() const;

    // --- drawing
    // Draws this subtree: children with z < 0, the node itself, then the rest. A child without
    // children of its own is drawn inside its parent's loop, without a call of its visit, unless
    // its class has a visit of its own (see hasOwnVisit); a child with children and the usual
    // visit gets a direct call of it.
    virtual void visit(RenderContext& ctx);
    // Draws the node's own content with the given world transform. This one draws nothing and
    // notes so: the node is not asked again (so an override never calls it).
    virtual void draw(RenderContext& ctx);
    // Whether the node's class overrides visit: its parent then always calls it.
    bool hasOwnVisit() const { return ownVisit_; }

  protected:
    // Every class that overrides visit calls this in its constructor.
    void setHasOwnVisit() { ownVisit_ = true; }

  private:
    void scheduleSelector(Selector sel, float interval, unsigned repeat, float delay);
    void unscheduleKey(const TimerKey& key);
    bool isScheduledKey(const TimerKey& key) const;
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }
    const Affine& updateTransform() const;
    void visitChild(Node& child, RenderContext& ctx);

    // What the draw pass reads of every node, together at the start.
    mutable bool transformDirty_ = true;
    bool visible_ = true;
    bool ownVisit_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool drawsNothing_ = false;  // its class has no draw of its own (learnt at its first draw)
    uint8_t opacity_ = 255;
    Color3 color_ = kWhite;
    mutable Affine transform_;
    std::vector<Ptr<Node>> children_;
    Size contentSize_;
    int z_ = 0;

    Node* parent_ = nullptr;
    int tag_ = kNoTag;
    unsigned arrival_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float rotationCos_ = 1, rotationSin_ = 0;  // of the rotation, computed when it is set
    bool ignoreAnchor_ = false;
    bool running_ = false;
};

namespace detail {
inline uint8_t mulChannel(uint8_t a, uint8_t b) {
    return uint8_t((unsigned(a) * b + 127) / 255);
}
}  // namespace detail

inline NodeScope::NodeScope(RenderContext& ctx, const Node& node) : ctx_(ctx), saved_(ctx.state_) {
    using detail::mulChannel;
    const RenderContext::State& parent = *saved_;
    state_.world = parent.world * node.nodeToParentTransform();
    // Full opacity and white hand a node's own values on unchanged (mul(x, 255) is x): most
    // parents pass those, so the multiplications are mostly skipped.
    state_.opacity =
        parent.passOpacity == 255 ? node.opacity() : mulChannel(node.opacity(), parent.passOpacity);
    Color3 c = node.color();
    state_.color = parent.passColor == kWhite ? c
                                              : Color3{mulChannel(c.r, parent.passColor.r),
                                                       mulChannel(c.g, parent.passColor.g),
                                                       mulChannel(c.b, parent.passColor.b)};
    state_.passOpacity = node.cascadesOpacity() ? state_.opacity : 255;
    state_.passColor = node.cascadesColor() ? state_.color : kWhite;
    ctx.state_ = &state_;
}

}  // namespace eng
