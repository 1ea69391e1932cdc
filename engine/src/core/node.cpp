/*
 * Keeps the scene tree and passes entering, leaving, cleanup and drawing down it. Children stay
 * sorted by z, which lets visit draw those below zero, then the node itself, then the rest.
 * Position, anchor, scale and rotation feed a cached transform that the setters mark as dirty.
 * Callbacks and actions live in the director's scheduler and action manager under the node's
 * address; onEnter resumes them, onExit pauses them, and cleanup or destruction drops them.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/render.h"

namespace eng {
namespace {

unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}

Scheduler& scheduler() {
    return Director::instance().scheduler();
}
ActionManager& actions() {
    return Director::instance().actionManager();
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children outlive their parent only if someone else holds them.
    for (auto& child : children_) {
        if (child->running_) child->onExit();
        child->parent_ = nullptr;
    }
    // Director::resetInstance clears its pointer before deleting the director, so nodes dying with
    // it must not call instance(), which would create a new one.
    if (Director::exists()) {
        scheduler().unscheduleAll(this);
        actions().removeAllActions(this);
    }
}

// --- tree

void Node::addChild(Node* child) {
    addChild(child, child ? child->z_ : 0, child ? child->tag_ : kNoTag);
}
void Node::addChild(Node* child, int z) {
    addChild(child, z, child ? child->tag_ : kNoTag);
}

void Node::addChild(Node* child, int z, int tag) {
    // A node that already has a parent is left where it is; it must be removed there first.
    if (!child || child->parent_ || child == this) return;
    child->tag_ = tag;
    insertChild(child, z);
    child->parent_ = this;
    child->markTransformDirty();
    // Comes last, so that the child's onEnter finds itself in the list with its parent set. If
    // this node is not running, the child enters later, with it.
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    child->arrival_ = nextArrival();
    // Finds the place after the last child with the same z, so equal ones draw in order of
    // insertion: adding z 0 to 0, 0, 5 puts the child at index 2.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const Ptr<Node>& n) { return zz < n->z_; });
    children_.insert(pos, Ptr<Node>(child));
}

void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The list may hold the only reference, so this one keeps the child alive between erase and
    // insert. The child neither exits nor enters.
    Ptr<Node> hold = *it;
    children_.erase(it);
    insertChild(child, z);
}

void Node::detachChild(size_t index, bool cleanup) {
    // Keeps the child alive until the end, even if its onExit drops other references. Without
    // cleanup its callbacks and actions stay paused, ready for the child to be added again.
    Ptr<Node> child = children_[index];
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // onExit may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The list is emptied first, so children that an onExit adds go into the new list and neither
    // disturb this loop nor get removed by it.
    std::vector<Ptr<Node>> old = std::move(children_);
    children_.clear();
    for (auto& child : old) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    // The parent may hold the last reference, so this node may be gone when the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::childByTag(int tag) const {
    for (const auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

// --- geometry

void Node::setPosition(Vec2 p) {
    position_ = p;
    markTransformDirty();
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markTransformDirty();
}
Vec2 Node::anchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
    markTransformDirty();
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    markTransformDirty();
}
void Node::setScaleX(float s) {
    scaleX_ = s;
    markTransformDirty();
}
void Node::setScaleY(float s) {
    scaleY_ = s;
    markTransformDirty();
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    rotationCos_ = 1;
    rotationSin_ = 0;
    if (degrees != 0) {
        // Negated because positive degrees turn clockwise while y points up: at 90 the point (1,
        // 0) goes to (0, -1).
        float radians = -degrees * std::numbers::pi_v<float> / 180.0f;
        rotationCos_ = std::cos(radians);
        rotationSin_ = std::sin(radians);
    }
    markTransformDirty();
}

const Affine& Node::updateTransform() const {
    // Parent space <- translate(position) * rotate(clockwise) * scale * translate(-anchor).
    Vec2 anchor = anchorPointInPoints();
    // Adding the anchor here offsets its subtraction below, so an unscaled, unrotated node has its
    // lower left corner at position_, yet scaling and rotation still pivot on the anchor.
    Vec2 pos = ignoreAnchor_ ? position_ + anchor : position_;
    const float c = rotationCos_, s = rotationSin_;
    Affine m{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, pos.x, pos.y};
    // Size 100 x 50, anchor (0.5, 0.5), position (200, 100) and scale 2 without rotation give tx =
    // 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50.
    m.tx -= m.a * anchor.x + m.c * anchor.y;
    m.ty -= m.b * anchor.x + m.d * anchor.y;
    transform_ = m;
    transformDirty_ = false;
    return transform_;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Affine Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}
Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- life in the running scene

void Node::onEnter() {
    running_ = true;
    resumeSchedulerAndActions();
    // Copy: a child's onEnter may change the list.
    std::vector<Ptr<Node>> kids = children_;
    // The checks skip a child that a sibling's onEnter removed, or one that has already entered
    // through addChild.
    for (auto& child : kids)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<Ptr<Node>> kids = children_;
    for (auto& child : kids)
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Ptr<Node>> kids = children_;
    for (auto& child : kids) child->cleanup();
}

// --- callbacks

void Node::scheduleSelector(Selector sel, float interval, unsigned repeat, float delay) {
    scheduler().schedule(
        this, sel,
        [this, sel](float dt) {
            // The callback may remove this node from its parent; the reference keeps it alive
            // until the call is over. The captured pointer itself holds none, and the destructor
            // unschedules the callback.
            Ptr<Node> hold(this);
            (this->*sel)(dt);
        },
        interval, repeat, delay, !running_);
}

void Node::schedule(const std::string& name, TickFunction fn, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(
        this, name,
        [this, fn = std::move(fn)](float dt) {
            Ptr<Node> hold(this);
            fn(dt);
        },
        interval, repeat, delay, !running_);
}

void Node::unscheduleKey(const TimerKey& key) {
    scheduler().unschedule(this, key);
}
bool Node::isScheduledKey(const TimerKey& key) const {
    return scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate(int priority) {
    scheduler().scheduleUpdate(
        this, priority,
        [this](float dt) {
            Ptr<Node> hold(this);
            update(dt);
        },
        !running_);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAll(this);
}

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- actions

Action* Node::runAction(Action* action) {
    if (action) actions().addAction(action, this, !running_);
    return action;
}
void Node::stopAllActions() {
    actions().removeAllActions(this);
}
void Node::stopAction(Action* action) {
    actions().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}
Action* Node::actionByTag(int tag) const {
    return actions().actionByTag(tag, this);
}
size_t Node::runningActionCount() const {
    return actions().runningActionCount(this);
}

// --- drawing

void Node::draw(RenderContext& ctx) {
    (void)ctx;
    // Reached only when no override replaces this draw, so later visits can skip the call. An
    // override that called this base version would have its own drawing skipped too.
    drawsNothing_ = true;
}

// Most children are leaves with the usual visit (sprites, labels): those are drawn here, without
// the virtual call of their visit. The others mostly have the usual visit too, called directly.
inline void Node::visitChild(Node& child, RenderContext& ctx) {
    // A class that overrides visit needs this flag set, since the paths below bypass the virtual
    // call.
    if (child.ownVisit_) {
        child.visit(ctx);
        return;
    }
    if (!child.children_.empty()) {
        child.Node::visit(ctx);
        return;
    }
    // This shortcut must match what visit does for a node without children.
    if (!child.visible_ || child.drawsNothing_) return;
    NodeScope scope(ctx, child);
    child.draw(ctx);
}

void Node::visit(RenderContext& ctx) {
    // Hides the whole subtree, as the children are not visited either.
    if (!visible_) return;
    NodeScope scope(ctx, *this);
    size_t i = 0;
    // Relies on the z order: with children at -1, 0 and 3, the first is drawn behind this node and
    // the loop after draw continues from the second.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) visitChild(*children_[i], ctx);
    if (!drawsNothing_) draw(ctx);
    for (; i < children_.size(); ++i) visitChild(*children_[i], ctx);
}

}  // namespace eng
