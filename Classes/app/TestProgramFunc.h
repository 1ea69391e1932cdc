#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/sprite.h"

// Grid and geometry helpers shared by the field, the streets and the screens.
class TestProgramFunc : public eng::Ref {
  public:
    static TestProgramFunc* sharedInstance();

    // "{{x},{y}}" with six decimals each: the key of every map of cells.
    std::string cellKeyFromPoint(eng::Vec2 point) const;
    // Each coordinate rounded to the nearest integer (halves away from zero), then truncated
    // toward zero to a multiple of 32.
    eng::Vec2 revisionPosition(eng::Vec2 point) const;
    // `value` rounded to `digits` decimals, halves up; negative values are truncated.
    double myRound(double value, int digits) const;
    eng::Vec2 myRoundCCPoint(double x, double y, int digits) const;
    // The rectangle loses m on its left and bottom sides; its right and top edges stay.
    eng::Rect mercyJudge(const eng::Rect& rect, double m) const;
    // The rectangle shrinks by m / 2 on every side around its centre.
    eng::Rect newMercyJudge(const eng::Rect& rect, double m) const;
    // The screen point where the shuttle is drawn, (240, 144), in `node`'s space.
    eng::Vec2 centerPosition(const eng::Node* node) const;
    // An untextured sprite of `rect`'s size tinted `colour`, with `text` centred on it.
    eng::Ptr<eng::Sprite> createButtonSprite(const std::string& text, int fontSize,
                                             eng::Color3 colour, const eng::Rect& rect) const;
};
