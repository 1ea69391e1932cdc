/*
 * Steps the actions of nodes once per update(). A target has one Element with its actions and
 * paused flag; elements_ finds it by target, and order_ gives the order in which update() visits
 * it. Removing an action only empties its slot and sets dirty_, so indices and pointers held by
 * update() stay valid. compact() then drops empty slots and elements, at once outside update() or
 * at its end.
 */
#include <algorithm>

#include "engine/action.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = elements_.find(target);
    return it == elements_.end() ? nullptr : it->second.get();
}

// While the target still has a live action, `paused` is ignored and the element keeps its own
// flag.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        auto fresh = std::make_unique<Element>();
        fresh->target = target;
        fresh->paused = paused;
        e = fresh.get();
        elements_[target] = std::move(fresh);
        // order_ borrows the pointer: the Element lives on the heap, owned by elements_, so a
        // rehash of the map does not move it.
        order_.push_back(e);
    } else if (runningActionCount(target) == 0) {
        e->paused = paused;  // a finished element may be reused by a new node at this address
    }
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->target()) return;
    Element* e = find(action->target());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    // Keeps the action alive through stop(), since the slot may hold the last reference.
    Ptr<Action> hold = *it;
    *it = nullptr;
    dirty_ = true;
    hold->stop();
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Action* a = actionByTag(tag, target)) removeAction(a);
}

void ActionManager::removeAllActions(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& slot : e->actions) {
        if (!slot) continue;
        Ptr<Action> hold = std::exchange(slot, nullptr);
        hold->stop();
    }
    dirty_ = true;
    if (!updating_) compact();
}

Action* ActionManager::actionByTag(int tag, const Node* target) const {
    if (Element* e = find(target))
        for (const auto& a : e->actions)
            if (a && a->tag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::runningActionCount(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return size_t(std::count_if(e->actions.begin(), e->actions.end(),
                                [](const auto& a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

// Must not run while update() is looping, as that holds raw Element pointers. Erasing from
// elements_ destroys the element, so its order_ entry is nulled here and swept after the loop.
void ActionManager::compact() {
    dirty_ = false;
    for (Element*& e : order_) {
        std::erase(e->actions, nullptr);
        if (e->actions.empty()) {
            elements_.erase(e->target);
            e = nullptr;
        }
    }
    std::erase(order_, nullptr);
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Elements added meanwhile are appended and first stepped next frame.
    size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Element* e = order_[i];
        if (e->paused) continue;
        // The size is read anew each time: an action added to this target during a step is stepped
        // in the same pass.
        for (size_t j = 0; j < e->actions.size(); ++j) {
            Ptr<Action> action = e->actions[j];
            if (!action) continue;
            action->step(dt);
            // The step may have removed the action (or everything of the target).
            if (j < e->actions.size() && e->actions[j] == action && action->isDone()) {
                e->actions[j] = nullptr;
                dirty_ = true;
                action->stop();
            }
            if (e->paused) break;
        }
    }
    updating_ = false;
    if (dirty_) compact();
}

}  // namespace eng
