#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "widgets/MyButton.h"

class DBClass;

// The game's modal message box: a paper panel in the middle of the screen with a title, a
// message and one to four buttons. While it is in the running scene it takes every touch before
// any menu or layer behind it. Releasing a pressed button clicks, calls the button's delegate
// with the button and removes the alert. The alert's tag says which question it asks, the
// buttons' tags which answer each stands for.
class MyAlert : public eng::Layer {
  public:
    static constexpr int kTouchPriority = -200;  // before the menus (-128)
    static constexpr float kFontSize = 20;
    static constexpr eng::Color3 kTitleColour{0, 0, 255};
    static constexpr eng::Color3 kMessageColour{0, 255, 0};
    static constexpr int kPanelZ = 1;
    static constexpr int kTextZ = 2;

    MyAlert();
    ~MyAlert() override;
    // A laid-out alert with `buttonCount` buttons (1 to 4); none, after an "Assert error" box,
    // for any other count.
    static eng::Ptr<MyAlert> create(const char* title, eng::Size messageSize, const char* message,
                                    int buttonCount);
    bool init(const char* title, eng::Size messageSize, const char* message, int buttonCount);
    // Makes a button of `size` centred at `position` on the panel.
    void addButton(eng::Size size, eng::Vec2 position);
    // The button at `index`; none, after an "Assert error" box, when there is no such button.
    MyButton* getButton(int index);

    // Every button calls `selector` on `target` when it fires.
    void setDelegateAlert(eng::Ref* target, AlertCallback selector);
    template <class T>
    void setDelegateAlert(T* target, void (T::*selector)(MyButton*)) {
        setDelegateAlert(static_cast<eng::Ref*>(target), alertCallback(selector));
    }

    // A targeted delegate that swallows every touch it sees: at kTouchPriority, or just before
    // the alerts already registered, so the newest alert answers first.
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    // Takes every wheel turn at kTouchPriority, so no list behind it scrolls.
    void registerWithWheelDispatcher() override;
    bool wheelScrolled(const eng::WheelEvent& event) override;

    eng::Sprite* panel = nullptr;  // owned as a child
    eng::Size panelSize;
    eng::Label* titleLabel = nullptr;    // owned by the panel
    eng::Label* messageLabel = nullptr;  // owned by the panel
    int buttonCount = 0;
    std::vector<eng::Ptr<MyButton>> buttons;
    int pressedIndex = -1;
    bool ready = true;  // no button is armed
    DBClass* store = nullptr;
    std::string fontName;  // empty: the default font

  private:
    void abandonPress();
    void fire(MyButton* button);
};
