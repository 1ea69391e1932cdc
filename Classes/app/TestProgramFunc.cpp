#include "app/TestProgramFunc.h"

#include <cmath>
#include <cstdio>

#include "engine/label.h"

namespace {

constexpr double kCell = 32.0;
constexpr eng::Vec2 kShuttleScreenPoint{240, 144};

}  // namespace

TestProgramFunc* TestProgramFunc::sharedInstance() {
    static TestProgramFunc* const shared = [] {
        auto* created = new TestProgramFunc();
        created->retain();  // kept for the life of the process
        return created;
    }();
    return shared;
}

std::string TestProgramFunc::cellKeyFromPoint(eng::Vec2 point) const {
    char key[96];
    std::snprintf(key, sizeof key, "{{%f},{%f}}", static_cast<double>(point.x),
                  static_cast<double>(point.y));
    return key;
}

eng::Vec2 TestProgramFunc::revisionPosition(eng::Vec2 point) const {
    auto snap = [](float v) {
        return static_cast<float>(std::trunc(std::round(v) * (1.0 / kCell)) * kCell);
    };
    return {snap(point.x), snap(point.y)};
}

double TestProgramFunc::myRound(double value, int digits) const {
    for (int i = 0; i < digits; ++i) value *= 10;
    // The digit after the last kept one; never positive for negative values.
    double next = std::fmod(std::trunc(value * 10), 10.0);
    double result = std::trunc(value) + (next >= 5 ? 1 : 0);
    for (int i = 0; i < digits; ++i) result /= 10;
    return result;
}

eng::Vec2 TestProgramFunc::myRoundCCPoint(double x, double y, int digits) const {
    return {static_cast<float>(myRound(x, digits)), static_cast<float>(myRound(y, digits))};
}

eng::Rect TestProgramFunc::mercyJudge(const eng::Rect& rect, double m) const {
    return {static_cast<float>(rect.origin.x + m), static_cast<float>(rect.origin.y + m),
            static_cast<float>(rect.size.width - m), static_cast<float>(rect.size.height - m)};
}

eng::Rect TestProgramFunc::newMercyJudge(const eng::Rect& rect, double m) const {
    return {static_cast<float>(rect.origin.x + m / 2), static_cast<float>(rect.origin.y + m / 2),
            static_cast<float>(rect.size.width - m), static_cast<float>(rect.size.height - m)};
}

eng::Vec2 TestProgramFunc::centerPosition(const eng::Node* node) const {
    return node->convertToNodeSpace(kShuttleScreenPoint);
}

eng::Ptr<eng::Sprite> TestProgramFunc::createButtonSprite(const std::string& text, int fontSize,
                                                          eng::Color3 colour,
                                                          const eng::Rect& rect) const {
    auto sprite = eng::make<eng::Sprite>();
    sprite->setTextureRect(rect);
    sprite->setColor(colour);
    auto label = eng::Label::create(text, "", static_cast<float>(fontSize));
    label->setPosition(rect.size.width * 0.5f, rect.size.height * 0.5f);
    sprite->addChild(label.get());
    return sprite;
}
