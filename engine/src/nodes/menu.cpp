/*
 * Turns touches into item activations. The menu picks the item under the first touch, highlights
 * it, follows the finger between items, and on release runs the callback of whichever item is then
 * selected. tracking_ marks a touch in progress and selected_ the highlighted item, which may be
 * null while tracking goes on. Sprite items react to the same calls by switching which of their
 * images is visible.
 */
#include "engine/menu.h"

#include "engine/director.h"

namespace eng {

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacity(true);
    setCascadeColor(true);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item from its menu; the extra reference keeps it alive until
    // the call returns.
    Ptr<MenuItem> hold(this);
    Callback fn = callback_;  // the callback may replace itself
    fn(this);
}

Rect MenuItem::touchRect() const {
    return {0, 0, contentSize().width, contentSize().height};
}

MenuItemSprite::MenuItemSprite(Node* normal, Node* pressed, Node* disabled, Callback fn)
    : normal_(normal), pressed_(pressed), disabled_(disabled) {
    setCallback(std::move(fn));
    for (Node* image : {normal, pressed, disabled}) {
        if (!image) continue;
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    // The normal image alone sets the size, and so the area that touchRect accepts.
    if (normal) setContentSize(normal->contentSize());
    showImages();
}

Ptr<MenuItemSprite> MenuItemSprite::createWithImages(const std::string& normal,
                                                     const std::string& pressed, Callback fn) {
    Ptr<Sprite> n = Sprite::create(normal);
    // An empty pressed name loads the normal file again as a second sprite, because both images
    // become children of the item.
    Ptr<Sprite> p = Sprite::create(pressed.empty() ? normal : pressed);
    return create(n.get(), p.get(), nullptr, std::move(fn));
}

void MenuItemSprite::showImages() {
    // A state without its own image falls back to the normal one: a disabled item with no disabled
    // image still shows normal_.
    bool pressedShown = isEnabled() && isSelected() && pressed_;
    bool disabledShown = !isEnabled() && disabled_;
    if (normal_) normal_->setVisible(!pressedShown && !disabledShown);
    if (pressed_) pressed_->setVisible(pressedShown);
    if (disabled_) disabled_->setVisible(disabledShown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showImages();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    showImages();
}

Menu::Menu() {
    Size win = Director::instance().designSize();
    setPosition(win.width / 2, win.height / 2);
    setCascadeOpacity(true);
    setCascadeColor(true);
    setTouchEnabled(true);
}

Ptr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    auto menu = make<Menu>();
    for (MenuItem* item : items) menu->addItem(item);
    return menu;
}

void Menu::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, kPriority, true);
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 at = touch->location();
    for (const auto& child : children()) {
        auto* item = dynamic_cast<MenuItem*>(child.get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->touchRect().contains(item->convertToNodeSpace(at))) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    if (tracking_ || !enabled_ || !isVisible()) return false;
    // itemForTouch checks only the item's own visibility, so a hidden ancestor has to refuse the
    // touch here.
    for (Node* p = parent(); p; p = p->parent())
        if (!p->isVisible()) return false;
    selected_ = itemForTouch(touch);
    if (!selected_) return false;
    selected_->selected();
    tracking_ = true;
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* now = itemForTouch(touch);
    // Sliding off all items leaves selected_ null but tracking_ true, so sliding back onto an item
    // selects it again.
    if (now == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = now;
    if (selected_) selected_->selected();
}

void Menu::touchEnded(Touch*) {
    if (!tracking_) return;
    // The state is cleared before activate, because the callback may take this menu off the stage;
    // onExit then finds no touch to cancel.
    tracking_ = false;
    Ptr<MenuItem> item = std::move(selected_);
    selected_ = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    if (selected_) selected_->unselected();
    selected_ = nullptr;
}

void Menu::onExit() {
    // If tracking_ stayed set, touchBegan would refuse every touch after the menu enters again.
    if (tracking_) touchCancelled(nullptr);
    Layer::onExit();
}

}  // namespace eng
