#pragma once

#include "engine/keypad.h"
#include "engine/node.h"
#include "engine/touch.h"
#include "engine/wheel.h"

namespace eng {

// A full-screen node that can take touches, the back key and the mouse wheel while it is in the
// running scene.
class Layer : public Node,
              public StandardTouchDelegate,
              public TargetedTouchDelegate,
              public KeypadDelegate,
              public WheelDelegate {
  public:
    Layer();
    ~Layer() override;
    static Ptr<Layer> create() { return make<Layer>(); }

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    // Whether the back key reaches keyBackClicked.
    void setKeypadEnabled(bool on);

    bool isWheelEnabled() const { return wheelEnabled_; }
    // Whether wheel turns are offered to wheelScrolled.
    void setWheelEnabled(bool on);

    // How the layer registers for touches; by default a standard delegate at priority 0.
    // Override to register as a targeted delegate or with another priority.
    virtual void registerWithTouchDispatcher();
    // How the layer registers for the wheel; by default at priority 0.
    virtual void registerWithWheelDispatcher();

    void onEnter() override;
    void onExit() override;

    Ref* touchDelegateObject() override { return this; }
    Ref* keypadDelegateObject() override { return this; }
    Ref* wheelDelegateObject() override { return this; }

  private:
    void unregisterTouches();
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool wheelEnabled_ = false;
};

// A layer filled with one colour.
class ColorLayer : public Layer {
  public:
    ColorLayer(Color4 color, Size size);
    explicit ColorLayer(Color4 color);
    static Ptr<ColorLayer> create(Color4 color) { return make<ColorLayer>(color); }
    static Ptr<ColorLayer> create(Color4 color, Size size) { return make<ColorLayer>(color, size); }
    void draw(RenderContext& ctx) override;
};

}  // namespace eng
