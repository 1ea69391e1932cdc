#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/layer.h"
#include "engine/sprite.h"

namespace eng {

// A pressable node inside a Menu. Its callback receives the item when it is activated.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem*)>;

    MenuItem();
    void setCallback(Callback fn) { callback_ = std::move(fn); }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isSelected() const { return selected_; }

    // Pressed, released off the item (or moved off), released on it.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();
    // The item's box in its own space, which touches are tested against.
    Rect touchRect() const;

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item that shows one node normally, another while pressed, and a third when disabled
// (the normal one when there is none).
class MenuItemSprite : public MenuItem {
  public:
    MenuItemSprite(Node* normal, Node* pressed, Node* disabled, Callback fn);
    static Ptr<MenuItemSprite> create(Node* normal, Node* pressed, Callback fn = {}) {
        return make<MenuItemSprite>(normal, pressed, nullptr, std::move(fn));
    }
    static Ptr<MenuItemSprite> create(Node* normal, Node* pressed, Node* disabled, Callback fn) {
        return make<MenuItemSprite>(normal, pressed, disabled, std::move(fn));
    }
    // An item of image files; an empty name for the pressed image reuses the normal one.
    static Ptr<MenuItemSprite> createWithImages(const std::string& normal,
                                                const std::string& pressed, Callback fn = {});

    Node* normalImage() const { return normal_.get(); }
    Node* pressedImage() const { return pressed_.get(); }
    Node* disabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

  private:
    void showImages();
    Ptr<Node> normal_, pressed_, disabled_;
};

// A layer of menu items that takes single touches as a targeted delegate at priority -128 and
// swallows them: press on an item, move off and on, release on it to activate. A menu at its
// default position puts its items' origin at the centre of the screen.
class Menu : public Layer {
  public:
    static constexpr int kPriority = -128;

    Menu();
    static Ptr<Menu> create(std::initializer_list<MenuItem*> items = {});
    // Adds an item keeping its own z-order and tag, or with the ones given.
    void addItem(MenuItem* item) { addChild(item); }
    void addItem(MenuItem* item, int z, int tag) { addChild(item, z, tag); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    MenuItem* selectedItem() const { return selected_.get(); }

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

  protected:
    // The enabled, visible item under a touch, or null.
    MenuItem* itemForTouch(Touch* touch) const;
    // For menus that are handed their touches by hand: whether a press is being tracked, and
    // the item it holds.
    bool isTracking() const { return tracking_; }
    void setTracking(bool on) { tracking_ = on; }
    void setSelectedItem(MenuItem* item) { selected_ = item; }

  private:
    bool enabled_ = true;
    bool tracking_ = false;
    Ptr<MenuItem> selected_;
};

}  // namespace eng
