#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../online/recording_activity.h"
#include "app/DBClass.h"
#include "engine/director.h"
#include "engine_fixture.h"
#include "field/BackIMGs.h"
#include "field/StreetParent.h"
#include "field/TimeLimit.h"
#include "online/JNIBridge.h"
#include "play/MainGame.h"
#include "ship/Pod.h"
#include "street_helpers.h"

namespace play_test {

using street_test::FixedStreet;
using street_test::rowKey;

// A play scene in the running scene, built the way the lobby starts a round, with the Java side
// recorded.
class MainGameTest : public eng::test::EngineTest {
  protected:
    static constexpr int kStartY = 128;  // the shuttle's row at the start of round 1

    void SetUp() override {
        EngineTest::SetUp();
        store = DBClass::sharedInstance();
        JNIBridge::getInstance()->setJNI(online_test::kActivityClass);
        srand48(kSeed);  // the store seeds the generator from the clock
    }

    void TearDown() override {
        if (game) game->removeFromParent(true);
        game = nullptr;
        EngineTest::TearDown();
    }

    // A new round `round` of play mode `mode` with the given start record, flown by the ship and
    // the lives the shuttle holder has, in the running scene; replaces the one before.
    MainGame* startRound(int mode, int round, int startHeight = kStartY, int createHeight = 0,
                         int restInterval = 1) {
        if (game) game->removeFromParent(true);
        game = nullptr;
        store->playMode = mode;
        store->round = round;
        store->startPoint->startHeight = startHeight;
        store->startPoint->createHeight = createHeight;
        store->startPoint->restInterval = restInterval;
        game = eng::make<MainGame>();
        director().runningScene()->addChild(game.get());
        return game.get();
    }

    // Nothing hits the shuttle and the drill stays put: only the movement runs.
    void stopHazards() {
        game->stopCheckBoom();
        game->stopTimeOut();
        game->field->timeLimit->stopUpper();
    }

    // Stores `street` (already made) under its row and draws it in `layer`.
    template <class Street>
    Street* addStreet(eng::Ptr<Street> street, eng::Node* layer) {
        game->field->streets[rowKey(float(street->streetY))] = street;
        layer->addChild(street.get(), street->kind + StreetParent::kZBase);
        return street.get();
    }

    // A swipe with finger `id` in one move event.
    void swipe(float fromX, float fromY, float toX, float toY, int id = 1) {
        touchDown(id, fromX, fromY);
        touchMove(id, toX, toY);
        touchUp(id, toX, toY);
    }
    void swipeUp() { swipe(240, 100, 240, 160); }

    // Frames until the shuttle stands still (at most `limit`).
    int runMoves(int limit = 200) {
        int frames = 0;
        while (pod().moving && frames < limit) {
            step();
            ++frames;
        }
        return frames;
    }

    Pod& pod() { return *store->pod; }
    eng::Vec2 podAt() const { return store->pod->position; }

    online_test::RecordingActivity activity;
    DBClass* store = nullptr;
    eng::Ptr<MainGame> game;
};

}  // namespace play_test
