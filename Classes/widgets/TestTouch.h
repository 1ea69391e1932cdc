#pragma once

#include "engine/touch.h"

class TestLayer;

// A touch target inside a routing layer (TestLayer). The layer hit-tests its children and hands
// them the phases of a touch by hand; the targets never take touches from the dispatcher.
// A mix-in: the engine object that implements it (a menu, a sprite) carries the reference count.
class TestTouch {
  public:
    virtual ~TestTouch() = default;

    // True when the target keeps a touch it tracks to itself, so the scroll layer does not drag.
    virtual bool TestTouch_isOnTouch(TestLayer* layer) = 0;
    // True when the target starts tracking the touch.
    virtual bool TestTouchWhenBegan(TestLayer* layer, eng::Touch* touch) = 0;
    virtual void TestTouchWhenMoved(TestLayer* layer, eng::Touch* touch) = 0;
    virtual void TestTouchWhenEnded(TestLayer* layer, eng::Touch* touch) = 0;
    virtual void TestTouchWhenCanceled(TestLayer* layer, eng::Touch* touch) = 0;

    bool onTouch = false;
};
