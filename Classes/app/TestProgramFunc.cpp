#include "app/TestProgramFunc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/label.h"

namespace {

constexpr double kCell = 32.0;
constexpr eng::Vec2 kShuttleScreenPoint{240, 144};

// Appends `value` as "%f" writes it. Cells lie on whole numbers, which are written directly:
// the same text, for a fraction of snprintf's time (keys are made many times a frame). Minus
// zero, fractions and numbers too large for a plain integer go through snprintf.
void appendFixed(std::string& out, float value) {
    double v = value;
    if (v == std::trunc(v) && std::fabs(v) < 1e15 && !(v == 0 && std::signbit(v))) {
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(v)).ptr;
        out.append(digits, end).append(".000000");
        return;
    }
    char text[64];
    int n = std::snprintf(text, sizeof text, "%f", v);
    out.append(text, size_t(std::clamp(n, 0, int(sizeof text) - 1)));
}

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
    std::string key = "{{";
    appendFixed(key, point.x);
    key += "},{";
    appendFixed(key, point.y);
    key += "}}";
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
