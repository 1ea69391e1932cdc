/*
 * Stores a row's kind and position; the longer createStreet overloads drop their extras and call
 * the virtual two-argument one, reaching a kind's override.
 */
#include "field/StreetParent.h"

#include "app/DBClass.h"

StreetParent::StreetParent()
    : roundCreateHeight_(DBClass::sharedInstance()->startPoint->createHeight) {}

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
