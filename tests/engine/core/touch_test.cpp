/*
 * Checks how touches travel from the dispatcher to delegates and layers, and what happens when the
 * receivers change on the way. Simulated presses go through the director's dispatcher, which
 * offers a touch to targeted delegates one by one and then hands what is left to standard
 * delegates as a set. Most tests write each call into a journal and compare it whole, so a
 * missing, extra or misplaced call fails.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace eng::test {
namespace {

using TouchTest = EngineTest;

// Records what it sees in a shared journal.
struct Recorder : TargetedTouchDelegate, StandardTouchDelegate {
    std::string name;
    std::vector<std::string>* journal;
    bool claims = true;
    std::function<void()> onBegan;
    // The journal is shared and not owned, so it must outlive the recorder; one list for several
    // recorders is what makes the order between them visible.
    Recorder(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
    bool touchBegan(Touch* t) override {
        journal->push_back(name + " began " + std::to_string(t->id()));
        // Runs after the entry is written and before the claim is returned, so a test can change
        // the delegates in the middle of a dispatch.
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch*) override { journal->push_back(name + " moved"); }
    void touchEnded(Touch*) override { journal->push_back(name + " ended"); }
    void touchCancelled(Touch*) override { journal->push_back(name + " cancelled"); }
    void touchesBegan(const TouchList& ts) override {
        journal->push_back(name + " set began " + std::to_string(ts.size()));
        if (onBegan) onBegan();
    }
    void touchesEnded(const TouchList& ts) override {
        journal->push_back(name + " set ended " + std::to_string(ts.size()));
    }
};

// Lower priorities come first among targeted delegates: passive at -300, alert at -200, menu at
// -128. Alert declines the touch and so hears nothing more of it. Menu claims and swallows it,
// which keeps it from the standard delegate.
TEST_F(TouchTest, TargetedByPriorityBeforeStandardAndSwallowedTouchesGoNoFurther) {
    std::vector<std::string> j;
    Recorder standard("standard", &j), menu("menu", &j), alert("alert", &j), passive("passive", &j);
    TouchDispatcher& d = director().touchDispatcher();
    d.addStandardDelegate(&standard, -500);  // standard comes after every targeted one
    d.addTargetedDelegate(&menu, -128, true);
    d.addTargetedDelegate(&passive, -300, false);
    d.addTargetedDelegate(&alert, -200, true);
    alert.claims = false;

    touchDown(1, 10, 10);
    touchMove(1, 20, 10);
    touchUp(1, 20, 10);
    EXPECT_EQ(j, (std::vector<std::string>{"passive began 1", "alert began 1", "menu began 1",
                                           "passive moved", "menu moved", "passive ended",
                                           "menu ended"}));

    j.clear();
    // With menu declining, no swallowing delegate claims the touch and it reaches the standard
    // one. Passive still gets the end, because it claimed the touch without swallowing it.
    menu.claims = false;
    touchDown(2, 10, 10);
    touchUp(2, 10, 10);
    EXPECT_EQ(j, (std::vector<std::string>{"passive began 2", "alert began 2", "menu began 2",
                                           "standard set began 1", "passive ended",
                                           "standard set ended 1"}));
}

TEST_F(TouchTest, SeveralTouchesAndConversionToDesignCoordinates) {
    director().setFrameSize({960, 640});
    std::vector<Vec2> seen;
    struct Locator : StandardTouchDelegate {
        std::vector<Vec2>* seen;
        void touchesBegan(const TouchList& ts) override {
            for (Touch* t : ts) seen->push_back(t->location());
        }
    } locator;
    locator.seen = &seen;
    director().touchDispatcher().addStandardDelegate(&locator, 0);
    touchDown(0, 10, 300);
    touchDown(1, 470, 20);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Vec2(10, 300));
    EXPECT_EQ(seen[1], Vec2(470, 20));
    // The frame is twice the design size and its y axis runs the other way: x is 10 * 2 = 20 and y
    // is 640 - 300 * 2 = 40.
    EXPECT_EQ(director().designToView({10, 300}), Vec2(20, 40));
}

TEST_F(TouchTest, DelegatesChangedWhileATouchIsDispatched) {
    std::vector<std::string> j;
    Recorder first("first", &j), second("second", &j), late("late", &j);
    // Neither claims, so the touch would go on from first to second if the removal did not take
    // effect at once.
    first.claims = second.claims = false;
    TouchDispatcher& d = director().touchDispatcher();
    d.addTargetedDelegate(&first, 0, true);
    d.addTargetedDelegate(&second, 1, true);
    first.onBegan = [&] {
        d.removeDelegate(&second);
        d.addTargetedDelegate(&late, -1, true);
    };
    touchDown(1, 0, 0);
    EXPECT_EQ(j, (std::vector<std::string>{"first began 1"})) << "removal is at once";
    j.clear();
    first.onBegan = nullptr;
    touchDown(2, 0, 0);
    // Late sorts before first with its priority of -1, and it claims and swallows the touch, so
    // first has no entry.
    EXPECT_EQ(j, (std::vector<std::string>{"late began 2"})) << "additions take effect after";
}

TEST_F(TouchTest, LayerRegistersOnlyWhileRunningAndBackKeyReachesEnabledLayers) {
    struct BackLayer : Layer {
        int backs = 0;
        void keyBackClicked() override { ++backs; }
    };
    auto on = make<BackLayer>();
    auto off = make<BackLayer>();
    on->setKeypadEnabled(true);
    on->setTouchEnabled(true);
    // The layer is enabled but not yet in the scene, so the setting is remembered and registration
    // waits. The cast picks the delegate base within the layer, whose address may differ from that
    // of the layer itself.
    EXPECT_FALSE(
        director().touchDispatcher().hasDelegate(static_cast<StandardTouchDelegate*>(on.get())));
    scene()->addChild(on);
    scene()->addChild(off);
    EXPECT_TRUE(
        director().touchDispatcher().hasDelegate(static_cast<StandardTouchDelegate*>(on.get())));
    pressBack();
    EXPECT_EQ(on->backs, 1);
    EXPECT_EQ(off->backs, 0);
    on->removeFromParent();
    pressBack();
    EXPECT_EQ(on->backs, 1);
    EXPECT_FALSE(
        director().touchDispatcher().hasDelegate(static_cast<StandardTouchDelegate*>(on.get())));
}

TEST_F(TouchTest, LayerRemovedByItsOwnTouchHandlerIsSafe) {
    struct SelfRemover : Layer {
        bool touchBegan(Touch*) override {
            // The test's own pointer is gone by now, so this can drop the last reference while the
            // handler is still running. The dispatcher must keep the layer alive until the call
            // returns.
            removeFromParent();
            return true;
        }
        void registerWithTouchDispatcher() override {
            Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
        }
    };
    {
        auto layer = make<SelfRemover>();
        layer->setTouchEnabled(true);
        scene()->addChild(layer);
    }
    touchDown(1, 0, 0);
    // The touch was claimed by a layer that has since left, so its end must not be sent to a
    // destroyed object.
    touchUp(1, 0, 0);
    EXPECT_EQ(scene()->childCount(), 0u);
}

}  // namespace
}  // namespace eng::test
