/*
 * Builds the label for gained points and gives it a slightly random starting place.
 */
#include "play/GetPoint.h"

#include <cstdlib>
#include <string>

void GetPoint::createGetPoint(int value) {
    eng::Ptr<eng::Label> label = eng::Label::create(std::to_string(value), "", kFontSize);
    text = label.get();
    addChild(text);
    life = kLife;
    // Drawn in separate statements because the order of evaluating arguments is not fixed. lrand48
    // is never negative, so x is 249 to 251 and y 133 to 135.
    long a = lrand48();
    long b = lrand48();
    setPosition(static_cast<float>(249 + a % 3), static_cast<float>(133 + b % 3));
}
