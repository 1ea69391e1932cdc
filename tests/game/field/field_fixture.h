#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/texture.h"
#include "engine_fixture.h"
#include "field/BackIMGs.h"
#include "field/StreetParent.h"
#include "screens/BackAsteroid.h"
#include "ship/Pod.h"
#include "street_helpers.h"

namespace field_test {

using street_test::cellKey;
using street_test::FixedStreet;
using street_test::rowKey;

// The 0.1 s check of a kind whose content sleeps once its row lies 300 to 350 below the shuttle
// (farther rows are left alone) and wakes once the row is less than 200 below: content asleep
// or awake before the check, the row's depth below the shuttle, and whether it sleeps after.
struct SleepWakeCase {
    bool asleep;
    float rowBelow;  // shuttle y - row y
    bool asleepAfter;
};
inline constexpr SleepWakeCase kSleepWakeCases[] = {
    {false, 320, true}, {false, 352, false}, {false, 300, false},
    {false, 0, false},  {true, 192, false},  {true, 200, true},
    {true, 224, true},  {true, -64, false},  {true, 352, true},
};

// The engine fixture with the game-state store, the field's pictures in the texture cache (in
// the sizes the hit tests depend on) and a round set up the way the play scene sets it up.
class FieldTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        struct Picture {
            const char* name;
            int width, height;
        };
        const Picture pictures[] = {
            {"meteor1.png", 32, 32},      {"meteor3.png", 32, 32},     {"itembox.png", 352, 32},
            {"meteor2_1.png", 255, 47},   {"meteor2_2.png", 255, 47},  {"meteor4_1.png", 255, 47},
            {"meteor4_2.png", 255, 47},   {"drill.png", 128, 105},     {"drillcase.png", 480, 40},
            {"meteor2_line.png", 480, 4}, {"reverseline.png", 480, 4},
        };
        for (const Picture& p : pictures) addPicture(p.name, p.width, p.height);
        for (int i = 1; i <= 8; ++i) addPicture("stone" + std::to_string(i) + ".png", 32, 32);
        store = DBClass::sharedInstance();
        srand48(kSeed);  // the store seeds the generator from the clock
    }

    void TearDown() override {
        if (field) field->removeFromParent(true);
        field = nullptr;
        EngineTest::TearDown();
    }

    // The round, mode and start record; the shuttle at the start cell with a reset condition.
    void startRound(int round, int mode, int startHeight = 128, int createHeight = 0,
                    int restInterval = 1) {
        store->round = round;
        store->playMode = mode;
        store->startPoint->startHeight = startHeight;
        store->startPoint->createHeight = createHeight;
        store->startPoint->restInterval = restInterval;
        store->resetInterupt();
        store->pod->shuttleConditionReset();
        store->pod->position = {224, float(startHeight)};
    }

    // A field for the round set up, in the running scene as the play scene holds it.
    BackIMGs* buildField() {
        if (field) field->removeFromParent(true);
        field = eng::make<BackIMGs>();
        scene()->addChild(field.get());
        return field.get();
    }

    // One cell of movement the way the play scene makes it: the field scrolls against the
    // shuttle frame by frame at the ship's speed while the callbacks run, then the end of the
    // move removes, creates and tops up streets and marks the row below passed.
    void moveShuttle(int cx, int cy) {
        Pod& pod = *store->pod;
        double progress = 0;
        while (progress < 32) {
            double d = std::min(pod.speed, 32 - progress);
            progress += d;
            float dx = float(-cx * d), dy = float(-cy * d);
            field->streetLayer->setPosition(field->streetLayer->position() + eng::Vec2(dx, dy));
            store->background->moveBackAsteroid(dx, dy);
            pod.position = pod.position - eng::Vec2(dx, dy);
            for (eng::Node* layer : {field->upperLayer, field->reverseLineLayer})
                layer->setPosition(layer->position() + eng::Vec2(0, dy));
            step();
        }
        field->finishMove({.createStreets = !noMoreStreets});
        if (store->getInterupt() & DBClass::kInterruptStopStreets) noMoreStreets = true;
    }

    // The kinds of the streets of the rows from `from` upwards, as far as they go.
    std::vector<int> kindsFrom(int from) const {
        std::vector<int> kinds;
        for (int y = from;; y += 32) {
            StreetParent* street = field->streetAtRow(float(y));
            if (!street) return kinds;
            kinds.push_back(street->kind);
        }
    }

    DBClass* store = nullptr;
    eng::Ptr<BackIMGs> field;
    bool noMoreStreets = false;
};

}  // namespace field_test
