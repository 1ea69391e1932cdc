#pragma once

#include <string>

#include "engine/sprite.h"
#include "widgets/TestTouch.h"

// A sprite that a routing layer can hit: it takes every touch that lands on it and does nothing
// with it.
class TestSprite : public eng::Sprite, public TestTouch {
  public:
    static eng::Ptr<TestSprite> create(const std::string& file);

    bool TestTouch_isOnTouch(TestLayer* layer) override;
    bool TestTouchWhenBegan(TestLayer* layer, eng::Touch* touch) override;
    void TestTouchWhenMoved(TestLayer*, eng::Touch*) override {}
    void TestTouchWhenEnded(TestLayer*, eng::Touch*) override {}
    void TestTouchWhenCanceled(TestLayer*, eng::Touch*) override {}
};
