#include "field/StreetParent.h"

#include "app/DBClass.h"

void StreetParent::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
}

void StreetParent::createStreet(int newKind, int y, int) {
    createStreet(newKind, y);
}

void StreetParent::createStreet(int newKind, int y, int, double) {
    createStreet(newKind, y);
}

int StreetParent::initialCreateHeight() {
    return DBClass::sharedInstance()->startPoint->createHeight;
}
