/*
 * Checks who gets a turn of the mouse wheel: delegates are asked in order of priority until one
 * takes it, and dispatch returns whether anyone did. The first test uses plain delegates with a
 * journal, the second a layer that must be enabled and in the running scene. Both call dispatch
 * directly, so apart from the scene change no frames need to be stepped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace eng::test {
namespace {

using WheelTest = EngineTest;

struct Taker : WheelDelegate {
    std::string name;
    std::vector<std::string>* journal;
    bool takes;
    std::function<void()> onTurn;
    Taker(std::string n, std::vector<std::string>* j, bool t)
        : name(std::move(n)), journal(j), takes(t) {}
    bool wheelScrolled(const WheelEvent&) override {
        journal->push_back(name);
        // Runs before the answer is given, so a delegate can alter the list while the dispatcher
        // is still walking it.
        if (onTurn) onTurn();
        return takes;
    }
};

TEST_F(WheelTest, OfferedByPriorityUntilSomeoneTakesIt) {
    std::vector<std::string> j;
    Taker late("late", &j, true), passer("passer", &j, false), taker("taker", &j, true),
        gone("gone", &j, true);
    WheelDispatcher& d = director().wheelDispatcher();
    d.add(&late, 10);
    d.add(&taker, 0);
    d.add(&gone, 0);  // equal priorities: in order of registration
    d.add(&passer, -10);
    // Removed by someone earlier in the same turn: skipped.
    passer.onTurn = [&] { d.remove(&taker); };
    // The order is passer, taker, gone, late. Passer declines and removes taker, gone takes the
    // turn, and late is never asked.
    EXPECT_TRUE(d.dispatch({{1, 2}, {0, 1}}));
    EXPECT_EQ(j, (std::vector<std::string>{"passer", "gone"}));

    j.clear();
    d.remove(&gone);
    d.setEnabled(false);
    EXPECT_FALSE(d.dispatch({{1, 2}, {0, 1}}));
    d.setEnabled(true);
    EXPECT_TRUE(d.dispatch({{1, 2}, {0, 1}}));
    // The journal has no entry from the disabled dispatch, so switching off stops the offers
    // themselves and not just the result.
    EXPECT_EQ(j, (std::vector<std::string>{"passer", "late"}));
    // The delegates are local objects, so the last two are taken out before they go out of scope.
    d.remove(&late);
    d.remove(&passer);
}

struct WheelLayer : Layer {
    bool wheelScrolled(const WheelEvent& e) override {
        // Each dispatch in the test carries a different y, so the list shows exactly which turns
        // arrived.
        turns.push_back(e.delta.y);
        return true;
    }
    std::vector<float> turns;
};

TEST_F(WheelTest, ALayerTakesTheWheelOnlyWhileEnabledAndInTheRunningScene) {
    auto layer = make<WheelLayer>();
    WheelDispatcher& d = director().wheelDispatcher();
    layer->setWheelEnabled(true);
    EXPECT_FALSE(d.dispatch({{}, {0, 1}})) << "not yet in the scene";
    scene()->addChild(layer.get());
    EXPECT_TRUE(d.dispatch({{}, {0, 2}}));
    layer->setWheelEnabled(false);
    EXPECT_FALSE(d.dispatch({{}, {0, 3}}));
    layer->setWheelEnabled(true);
    EXPECT_TRUE(d.dispatch({{}, {0, 4}}));

    // During a fade to the next scene the wheel turns nothing.
    director().replaceScene(Scene::create().get(), 0.5f);
    step();
    EXPECT_FALSE(d.dispatch({{}, {0, 5}}));
    // The fade of 0.5 s lasts 30 frames, so 40 more are enough to finish it. The layer is still
    // enabled and held by the test, and is refused only because its scene is gone.
    step(40);
    EXPECT_FALSE(d.dispatch({{}, {0, 6}})) << "the layer left with its scene";
    EXPECT_EQ(layer->turns, (std::vector<float>{2, 4}));
}

}  // namespace
}  // namespace eng::test
