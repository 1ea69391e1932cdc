#pragma once

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/sprite.h"

class DBClass;

// One of the title's four round buttons, standing on an ellipse centred on (240, 85). Its angle
// on the ellipse fixes its position, its drawing order and its scale: -100 degrees is the front
// (largest, drawn over the others), 80 degrees the back.
class StartMenuButton : public eng::Node {
  public:
    static constexpr int kStage = 1;
    static constexpr int kUnlimited = 2;
    static constexpr int kMoreApps = 3;
    static constexpr int kOption = 4;
    // The slots, by how far a button stands after the front one (0 to 3).
    static constexpr int kFrontAngle = -100;
    static constexpr int kSlotStep = 90;
    static constexpr eng::Vec2 kCentre{240, 85};
    static constexpr float kRadiusX = 160;
    static constexpr float kRadiusY = 35;
    // Half the side of the square a tap must stay in, at scale 1.
    static constexpr float kTapHalfWidth = 70;

    StartMenuButton();

    // Type 1 to 4 with its picture, at the slot it has when the store's titleChoice is in front.
    void createMyButton(int type);
    // Moves the button to `degrees`; past the seam at +-180 it lands on -+179.
    void changeAngle(int degrees);
    // The drawing order (before the +10 of changeAngle) of an angle.
    static int calcOrderZ(double degrees);
    // 1.0 at -100 degrees down to 0.4 at 80, by angular distance.
    static double calcScale(double degrees);
    // Whether both points lie strictly inside the button's tap square.
    bool inClick(eng::Vec2 startPoint, eng::Vec2 endPoint) const;

    // The picture of a button type.
    static const char* pictureFor(int type);

    int angle = 0;
    eng::Vec2 carouselPoint;
    int orderZ = 0;          // the drawing order derived from the angle
    double buttonScale = 1;  // the scale derived from the angle, applied to the sprite
    int type = 0;
    DBClass* store = nullptr;
    eng::Sprite* sprite = nullptr;  // owned as a child
};
