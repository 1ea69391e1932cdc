/*
 * Turns one angle into a button's place on the ellipse, its drawing order and its size.
 * createMyButton picks the starting angle and changeAngle derives the rest from it, so a turn of
 * the carousel needs no more than new calls of changeAngle. inClick then tests taps against the
 * point and scale that the last such call left.
 */
#include "screens/StartMenuButton.h"

#include <cmath>
#include <cstdlib>

#include "app/DBClass.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kSeam = 180;
constexpr int kPastSeam = 179;
constexpr int kOrderBase = 10;
// The angle at which a button is smallest, and the scale range.
constexpr double kBackAngle = 80;
constexpr double kMinScale = 0.4;
constexpr double kScaleRange = 0.6;

}  // namespace

StartMenuButton::StartMenuButton() {
    store = DBClass::sharedInstance();
}

const char* StartMenuButton::pictureFor(int buttonType) {
    switch (buttonType) {
        case kStage:
            return "button_stage.png";
        case kUnlimited:
            return "button_unlimited.png";
        case kMoreApps:
            return "button_moreapps.png";
        default:
            return "button_option.png";
    }
}

void StartMenuButton::createMyButton(int buttonType) {
    type = buttonType;
    // The added 4 keeps the slot in 0 to 3 when the difference is negative: type 1 with
    // titleChoice 3 gives -2, then 2, so the button starts at 80 degrees.
    int offset = ((type - store->titleChoice) % 4 + 4) % 4;
    auto picture = eng::Sprite::create(pictureFor(type));
    sprite = picture.get();
    changeAngle(kFrontAngle + kSlotStep * offset);
    addChild(sprite);
}

void StartMenuButton::changeAngle(int degrees) {
    if (degrees < -kSeam)
        angle = kPastSeam;
    else if (degrees > kSeam)
        angle = -kPastSeam;
    else
        angle = degrees;
    double radians = angle / 180.0 * kPi;
    carouselPoint = {float(kCentre.x + kRadiusX * std::cos(radians)),
                     float(kCentre.y + kRadiusY * std::sin(radians))};
    setPosition(carouselPoint);
    orderZ = calcOrderZ(angle) + kOrderBase;
    buttonScale = calcScale(angle);
    // Before createMyButton there is no sprite yet, and the scale is just stored.
    if (sprite) sprite->setScale(float(buttonScale));
}

// -100 gives 170, -10 gives 100, 170 gives 80 and 80 gives 10.
int StartMenuButton::calcOrderZ(double x) {
    if (x >= 0 && x <= 180) return std::abs(int(std::trunc(x - 90)));
    if (x >= -180 && x < 0) return 180 - std::abs(int(std::trunc(x + 90)));
    return int(std::trunc(x));
}

// The middle case adds 360 to measure across the seam, so -180 and 180 both give 100 / 180 * 0.6 +
// 0.4, about 0.73.
double StartMenuButton::calcScale(double x) {
    double v = x;
    if (x >= -100 && x < kBackAngle)
        v = kBackAngle - x;
    else if (x >= -180 && x < -100)
        v = x + 360 - kBackAngle;
    else if (x >= kBackAngle && x <= 180)
        v = x - kBackAngle;
    return v / 180 * kScaleRange + kMinScale;
}

bool StartMenuButton::inClick(eng::Vec2 startPoint, eng::Vec2 endPoint) const {
    // The square shrinks with the picture: 70 units each way at the front, 28 at the back.
    float half = kTapHalfWidth * float(buttonScale);
    auto inside = [&](eng::Vec2 p) {
        return p.x > carouselPoint.x - half && p.x < carouselPoint.x + half &&
               p.y > carouselPoint.y - half && p.y < carouselPoint.y + half;
    };
    return inside(startPoint) && inside(endPoint);
}
