/*
 * Sends a single meteor along the row again and again, wrapping it round the shuttle instead of
 * letting it leave for good. createStreet draws direction, look and starting offset, after which
 * moveCar shifts the meteor every frame and checkScreenOut suspends it while the row is far below.
 * carDirection and the sign of carSpeed are set together and must agree, because the wrap, the
 * sound and the hit box all depend on the direction. checkBoom compares the shuttle with a box
 * derived from the meteor's current position.
 */
#include "field/SpeedStreet.h"

#include <cstdlib>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "field/StreetDescription.h"
#include "ship/Pod.h"

namespace {

// The meteor starts up to 500 to either side of the shuttle's cell centre, just under the row's
// centre line.
constexpr int kStartSpread = 1000;
// Subtracted from a draw of 0 to 999, so the offset runs from -500 to 499.
constexpr int kStartReach = 500;
constexpr float kCellCentre = 16;
constexpr float kCarAboveRow = 15;

// Past 500 beyond the shuttle the meteor wraps round to 550 on the other side.
constexpr double kWrapReach = 500;
constexpr double kWrapTo = 550;
// The whoosh plays when the meteor enters the screen, 235.5 to 244.6 from the shuttle, on a row
// within two rows of the shuttle's.
constexpr double kWhooshNear = 235.5;
// The window is 9.1 wide. If meteor and shuttle close in by that much or more in one frame, the
// whoosh can be stepped over.
constexpr double kWhooshFar = 244.6;
constexpr const char* kWhoosh = "speedCar.m4a";

// The hit box sits at the meteor's head: 34 ahead of a rightward meteor's centre, 13 behind to
// 14 ahead of a leftward one's; 5 above the row's bottom.
constexpr float kRightwardBoxX = 34;
constexpr float kLeftwardBoxX = -13;
constexpr float kBoxAboveRow = 5;

}  // namespace

SpeedStreet::SpeedStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void SpeedStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    carSpeed = kCarSpeed;
    car = eng::make<NormalCarNode>();
    if (lrand48() % 2 == 0) {
        carDirection = kRightward;
        // Sheets 3 and 5 serve the rightward meteor, 4 and 6 the leftward one.
        car->createObstacle(lrand48() % 2 == 1 ? 3 : 5);
    } else {
        carDirection = kLeftward;
        carSpeed = -kCarSpeed;
        car->createObstacle(lrand48() % 2 == 1 ? 6 : 4);
    }
    // Replaces whatever kind was passed in, so checkBoom reports this street's own kind on a hit.
    kind = kStreetSpeed;
    int round = store->getRound();
    pointValue = street::rowPoints(kStreetSpeed, round);
    float offset = static_cast<float>(lrand48() % kStartSpread - kStartReach);
    car->setPosition(store->getPodP().x + kCellCentre + offset,
                     static_cast<float>(streetY - initialCreateHeight()) + kCarAboveRow);
    addChild(car.get());
    soundArmed = true;
    startMovingCar();
    startCheckScreenOut();
}

void SpeedStreet::moveCar(float) {
    eng::Vec2 p = store->getPodP();
    double px = p.x;
    double x = car->position().x + carSpeed;
    double fromShuttle = 0;
    if (carDirection == kRightward) {
        // Only the side the meteor is leaving by is tested. With the shuttle at 240, a rightward
        // meteor past 740 restarts at -310, and the sound is armed for the new pass.
        if (x > px + kWrapReach) {
            x = px - kWrapTo;
            soundArmed = true;
        }
        // Positive while the meteor approaches and negative once it has passed, in both
        // directions, so the whoosh cannot play on the way out.
        fromShuttle = px - x;
    } else {
        if (x < px - kWrapReach) {
            x = px + kWrapTo;
            soundArmed = true;
        }
        fromShuttle = x - px;
    }
    car->setPosition(static_cast<float>(x), car->position().y);
    float row = static_cast<float>(streetY);
    bool nearRow = row >= p.y - street::kSoundRows && row <= p.y + street::kSoundRows;
    if (soundArmed && fromShuttle > kWhooshNear && fromShuttle < kWhooshFar && nearRow) {
        store->audio->playEffect(kWhoosh);
        // Disarmed until the next wrap; otherwise a meteor that spends several frames in the
        // window would play the sound on each.
        soundArmed = false;
    }
}

void SpeedStreet::startMovingCar() {
    schedule(&SpeedStreet::moveCar);
}

void SpeedStreet::stopMovingCar() {
    unschedule(&SpeedStreet::moveCar);
}

void SpeedStreet::checkScreenOut(float) {
    float py = store->getPodP().y;
    float row = static_cast<float>(streetY);
    // Rows deeper than this are left in whatever state they are in.
    if (row < py - street::kIdleDepth) return;
    if (!car->detached && row < py - street::kSleepDepth) {
        // The car field still holds the node after its removal, so position and detached flag
        // survive and the meteor resumes from where it stopped.
        stopMovingCar();
        removeChild(car.get(), true);
        car->detached = true;
    } else if (car->detached && row > py - street::kWakeDepth) {
        addChild(car.get());
        car->runAnimation();
        startMovingCar();
        car->detached = false;
    }
}

void SpeedStreet::startCheckScreenOut() {
    schedule(&SpeedStreet::checkScreenOut, street::kScreenOutInterval);
}

void SpeedStreet::stopCheckScreenOut() {
    unschedule(&SpeedStreet::checkScreenOut);
}

eng::Rect SpeedStreet::carRect() const {
    // The height uses streetY without subtracting initialCreateHeight(), unlike the sprite's
    // position, to match the shuttle's rectangle. A rightward meteor at x 100 on row 640 has its
    // box corner at (134, 645).
    float boxX = carDirection == kRightward ? kRightwardBoxX : kLeftwardBoxX;
    return {car->position().x + boxX, static_cast<float>(streetY) + kBoxAboveRow, kCarBoxSize,
            kCarBoxSize};
}

int SpeedStreet::checkBoom() {
    // Only the shuttle's box goes through mercyJudge; the meteor's is used at full size.
    eng::Rect shuttle = geometry->mercyJudge(store->pod->getPodRect(), kHitMargin);
    return shuttle.intersects(carRect()) ? kind : 0;
}

void SpeedStreet::describe(StreetDescription& into) const {
    into.keep("carDirection", carDirection)
        .keep("carSpeed", carSpeed)
        .keep("soundArmed", soundArmed);
    // Without a meteor there is no position or box to report, and carRect would use a null
    // pointer.
    if (!car) return;
    into.keep("carPosition", car->position())
        .keep("carDetached", car->detached)
        .show("carBox", carRect());
}
