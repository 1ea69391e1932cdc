/*
 * Builds the drill from its bits and case and moves it upward in timed steps. Each step adds the
 * same amount to the drawn position and to drillLine, so the picture and the line climb together.
 */
#include "field/TimeLimit.h"

#include "app/DBClass.h"
#include "engine/sprite.h"

namespace {

constexpr float kDrillBelowShuttle = 360;
constexpr eng::Vec2 kStartPosition{0, -250};
constexpr float kBitSpacing = 32;
constexpr float kBitY = 30;
constexpr int kBitZ = 2;
constexpr eng::Vec2 kCasePosition{240, 5};
constexpr int kCaseZ = 3;

}  // namespace

TimeLimit::TimeLimit() : store(DBClass::sharedInstance()) {
    // With the shuttle at y 1000 the line starts at 640; a fraction is dropped.
    drillLine = static_cast<int>(store->getPodP().y - kDrillBelowShuttle);
    setPosition(kStartPosition);
}

void TimeLimit::createTimeLimit() {
    // The bits stand side by side from x 0 to 448.
    for (int i = 0; i < kBits; ++i) {
        auto bit = eng::make<VerticalNode>();
        bit->setPosition(kBitSpacing * static_cast<float>(i), kBitY);
        drillBits.push_back(bit);
        addChild(bit.get(), kBitZ);
    }
    eng::Ptr<eng::Sprite> drillCase = eng::Sprite::create("drillcase.png");
    drillCase->setPosition(kCasePosition);
    addChild(drillCase.get(), kCaseZ);
}

void TimeLimit::upperTimeLimit(float) {
    drillLine += kClimbStep;
    setPosition(position().x, position().y + kClimbStep);
}

void TimeLimit::startUpper() {
    schedule(&TimeLimit::upperTimeLimit, kClimbInterval);
}

void TimeLimit::stopUpper() {
    unschedule(&TimeLimit::upperTimeLimit);
}
