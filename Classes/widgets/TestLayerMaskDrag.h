#pragma once

#include "engine/geometry.h"
#include "engine/wheel.h"
#include "widgets/TestLayerMask.h"

// A clipped window whose content can be dragged by a finger or the mouse along the allowed axes.
// Past either end the drag meets a rubber band; released, the content glides on in the
// direction of the last move and springs back into place, run by an update every frame. The
// mouse wheel scrolls the content under the pointer. Buttons in the content (scroll menus) are
// pressed as the touch lands and activated when it ends over the rectangle the pressed button
// had then, even after a drag.
class TestLayerMaskDrag : public TestLayerMask {
  public:
    enum TouchState {
        kIdle = 0,      // no touch, no motion
        kHeld = 1,      // a target in the content keeps the touch: no dragging
        kDragging = 2,  // the content follows the touch
        kReleased = 3,  // the update glides and springs the content until it rests
    };
    static constexpr float kWheelStep = 40;  // design units per wheel notch

    TestLayerMaskDrag(float width, float height);
    static eng::Ptr<TestLayerMaskDrag> create(float width, float height) {
        return eng::make<TestLayerMaskDrag>(width, height);
    }

    // Subtracted from the content items' boxes in hit tests (half a scroll menu's item).
    void setFirstPosition(eng::Vec2 offset) { innerLayer->firstPosition = offset; }
    eng::Vec2 getContentOffset() const { return contentOffset; }
    // Moves the content there along the allowed axes; while it settles the jump glides on.
    void setContentOffset(float x, float y);
    // Shows or hides the window and its content.
    void setVisible(bool visible);
    // Any state but kReleased also stops the glide.
    void setTouchState(int state);
    // Slide the content to one end over 0.1 s (contentOffset keeps its value).
    void gotoLeft();
    void gotoRight();
    void gotoBottom();
    void gotoTop();

    // One touch at a time: a touch that begins while another is followed is not claimed, nor
    // one that begins while the window is hidden.
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    // Also forgets a touch lost while touches were switched off.
    void registerWithTouchDispatcher() override;
    void registerWithWheelDispatcher() override;
    // A notch moves the content kWheelStep units, kept inside its resting range.
    bool wheelScrolled(const eng::WheelEvent& event) override;
    void onExit() override;

    // Every frame: the glide and the spring-back while the state is kReleased.
    void _scrollUpdate(float dt);

    bool horizontal = false;  // dragging along x allowed
    bool vertical = false;    // dragging along y allowed
    float springRate = 5.0f;  // per second, of the spring-back and of the glide's decay
    int touchState = kIdle;
    eng::Vec2 touchStart;  // view location of a touch that a target keeps
    eng::Vec2 velocity;    // minus the last move of the touch, per move event

  private:
    // The content positions at which it rests, per axis.
    eng::Rect restingRange() const;
    void forgetTouch();

    static constexpr int kNoTouch = -1;
    int followedTouch_ = kNoTouch;  // the id of the touch the window claimed
};
