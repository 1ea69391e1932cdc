/*
 * Drives the modal alert through simulated touches and checks its layout, its press and release
 * rules, its closing and its place in the touch order. The fixture puts an answering layer in the
 * running scene; an alert added to that layer calls back into it when a button fires, and the
 * layer records which alert and which button it was. Counting layers and menus stand behind the
 * alert to show which touches get past it. Since an alert leaves its parent once it fires, a test
 * that looks at it afterwards must hold its own reference.
 */
#include "widgets/MyAlert.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/message_box.h"
#include "engine/scene.h"
#include "engine_fixture.h"

namespace {

using Audio = eng::RecordingAudio;

// A scene layer that answers its alerts: it records the question (the alert's tag) and the
// answer (the button's tag) of every button that fires.
class AnsweringLayer : public eng::Layer {
  public:
    // The defaulted comparison lets a test compare the whole answer list at once, so a missing,
    // doubled or misordered answer fails as well as a wrong tag.
    struct Answer {
        int question;
        int answer;
        bool operator==(const Answer&) const = default;
    };
    void alertFunc(MyButton* button) {
        // The button's parent is the panel and the panel's parent is the alert, so two steps up
        // give the alert's tag. This needs the alert's tree to be intact while the callback runs.
        answers.push_back({button->parent()->parent()->tag(), button->tag()});
        if (onAnswer) onAnswer(button);
    }
    std::vector<Answer> answers;
    // Runs after the answer is recorded, so a test can act from inside the alert's callback, for
    // example by opening another alert.
    std::function<void(MyButton*)> onAnswer;
};

// A standard touch layer behind the alert.
class TouchCountingLayer : public eng::Layer {
  public:
    TouchCountingLayer() { setTouchEnabled(true); }
    // Began and ended both count and moves do not, so a full tap adds 2 and a lone release adds 1.
    void touchesBegan(const eng::TouchList&) override { ++touches; }
    void touchesEnded(const eng::TouchList&) override { ++touches; }
    int touches = 0;
};

// A menu behind the alert, at the menus' priority.
class TouchCountingMenu : public eng::Menu {
  public:
    // Counts the touch before the base class decides whether to claim it, so a menu without items
    // still shows that it was offered the touch.
    bool touchBegan(eng::Touch* touch) override {
        ++touches;
        return eng::Menu::touchBegan(touch);
    }
    int touches = 0;
};

class MyAlertTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = eng::make<AnsweringLayer>();
        scene()->addChild(layer.get());
    }

    // The alert as every creator builds it: delegate, tag, captions and tags, z 9999.
    MyAlert* open(int buttons, eng::Size messageSize = {200, 100}) {
        // The local reference ends with this method. From then on the layer keeps the alert alive,
        // so the returned raw pointer is good only until the alert closes, unless the caller wraps
        // it in a Ptr.
        auto alert = MyAlert::create("title", messageSize, "message", buttons);
        alert->setDelegateAlert(layer.get(), &AnsweringLayer::alertFunc);
        alert->setTag(kQuestion);
        for (int i = 0; i < buttons; ++i) {
            alert->getButton(i)->setText("button");
            alert->getButton(i)->setTag(kFirstAnswer + i);
        }
        layer->addChild(alert.get(), 9999);
        return alert.get();
    }

    // Press and release with finger 1 and no move between; different points make a press that ends
    // somewhere else.
    void tap(eng::Vec2 from, eng::Vec2 to) {
        touchDown(1, from.x, from.y);
        touchUp(1, to.x, to.y);
    }

    // Taking the calls also uses them up, so a second call reports only clicks made since the
    // first. Tests drop the earlier calls before the touch they examine.
    bool clicked() {
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == Audio::Op::playEffect && call.name == "buttonClick_High.m4a")
                return true;
        return false;
    }

    // Alert tags start at 40 and button tags at 10 (10 to 13 for four buttons), so a swapped
    // question and answer cannot compare equal.
    static constexpr int kQuestion = 40;
    static constexpr int kFirstAnswer = 10;
    // Button centres on the screen of a two-button alert with a 200 x 100 message: the 240 x 210
    // panel's lower-left corner is at (120, 55).
    static constexpr eng::Vec2 kLeft{188, 90};
    // The left button's centre is (68, 35) in the panel, which gives 120 + 68 = 188 and 55 + 35 =
    // 90 on the screen; the right one gives 120 + 172 = 292.
    static constexpr eng::Vec2 kRight{292, 90};
    static constexpr eng::Vec2 kMessage{240, 160};
    static constexpr eng::Vec2 kOutsidePanel{10, 10};

    eng::Ptr<AnsweringLayer> layer;
};

// One expected layout. The centres are in panel coordinates, since the buttons are children of the
// panel, and are listed in button index order.
struct LayoutCase {
    int buttons;
    eng::Size messageSize;
    eng::Size panel;
    eng::Size button;
    std::vector<eng::Vec2> centres;
};

TEST_F(MyAlertTest, LaysOutPanelTextsAndOneToFourButtons) {
    const std::vector<LayoutCase> cases = {
        {1, {200, 100}, {240, 210}, {100, 50}, {{120, 35}}},
        {2, {200, 100}, {240, 210}, {85, 50}, {{68, 35}, {172, 35}}},
        {3, {300, 60}, {340, 170}, {70, 50}, {{90, 35}, {170, 35}, {250, 35}}},
        // Index 0 upper left, 1 upper right, 2 lower left, 3 lower right.
        {4, {100, 80}, {240, 240}, {85, 40}, {{68, 80}, {172, 80}, {68, 30}, {172, 30}}},
    };
    // The expected panel is 40 wider than the message and 110 higher with one row of buttons, so
    // 300 x 60 gives 340 x 170. The second row of four buttons adds 50 more: 80 + 160 = 240. The
    // 100 wide message still gets a 240 wide panel.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        auto alert = MyAlert::create("Title", c.messageSize, "Message", c.buttons);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->buttonCount, c.buttons);
        EXPECT_EQ(alert->panelSize, c.panel);
        EXPECT_EQ(alert->panel->contentSize(), c.panel);
        EXPECT_EQ(alert->panel->position(), eng::Vec2(240, 160));
        EXPECT_EQ(alert->panel->zOrder(), 1);
        EXPECT_EQ(alert->panel->textureRect(), eng::Rect(0, 0, c.panel.width, c.panel.height));

        const float w = c.panel.width, h = c.panel.height;
        EXPECT_EQ(alert->titleLabel->position(), eng::Vec2(w / 2, h - 20));
        // The message box hangs from 40 below the panel's top, so its centre is half its height
        // lower: with a 210 high panel and a 100 high message, 210 - 40 - 50 = 120.
        EXPECT_EQ(alert->messageLabel->position(),
                  eng::Vec2(w / 2, h - 40 - c.messageSize.height / 2));
        EXPECT_EQ(alert->messageLabel->dimensions(), c.messageSize);

        ASSERT_EQ(alert->buttons.size(), c.centres.size());
        for (size_t i = 0; i < c.centres.size(); ++i) {
            MyButton* b = alert->getButton(static_cast<int>(i));
            EXPECT_EQ(b, alert->buttons[i].get());
            EXPECT_EQ(b->parent(), alert->panel);
            EXPECT_EQ(b->position(), c.centres[i]) << "button " << i;
            EXPECT_EQ(b->contentSize(), c.button);
            EXPECT_EQ(b->textureRect(), eng::Rect(0, 0, c.button.width, c.button.height));
            EXPECT_EQ(b->label->position(), eng::Vec2(c.button.width / 2, c.button.height / 2));
        }
    }
}

TEST_F(MyAlertTest, TextsAndButtonsLookAsTheGameDrawsThem) {
    auto alert = MyAlert::create("Exit", {200, 100}, "Exit?", 1);
    EXPECT_EQ(alert->titleLabel->string(), "Exit");
    EXPECT_EQ(alert->titleLabel->fontSize(), 20);
    EXPECT_EQ(alert->titleLabel->color(), (eng::Color3{0, 0, 255}));
    EXPECT_EQ(alert->titleLabel->zOrder(), 2);
    EXPECT_EQ(alert->messageLabel->string(), "Exit?");
    EXPECT_EQ(alert->messageLabel->fontSize(), 20);
    EXPECT_EQ(alert->messageLabel->color(), (eng::Color3{0, 255, 0}));
    EXPECT_EQ(alert->messageLabel->alignment(), eng::TextAlignment::Center);
    EXPECT_EQ(alert->messageLabel->verticalAlignment(), eng::VerticalTextAlignment::Center);
    EXPECT_EQ(alert->messageLabel->zOrder(), 2);
    EXPECT_EQ(alert->fontName, "");

    MyButton* b = alert->getButton(0);
    EXPECT_EQ(b->color(), (eng::Color3{166, 166, 166}));
    EXPECT_EQ(b->label->string(), "");
    EXPECT_EQ(b->label->fontSize(), 15);
    b->setText("ok");
    EXPECT_EQ(b->label->string(), "ok");
    // A button has no receiver until setDelegateAlert is called, and no tag until its creator sets
    // one.
    EXPECT_EQ(b->target, nullptr);
    EXPECT_EQ(b->selector, nullptr);
    EXPECT_EQ(b->tag(), eng::kNoTag);
    EXPECT_EQ(alert->pressedIndex, -1);
    EXPECT_TRUE(alert->ready);
}

TEST_F(MyAlertTest, ProgrammingErrorsShowAnAssertBoxAndGoOn) {
    // Drops boxes left from before, so the list compared at the end holds only those this test
    // causes.
    eng::takeShownMessageBoxes();
    // Button counts outside 1 to 4 give a null alert as well as a box, on both sides of the range.
    for (int count : {0, 5, -1})
        EXPECT_FALSE(MyAlert::create("t", {200, 100}, "m", count)) << count;
    auto alert = MyAlert::create("t", {200, 100}, "m", 2);
    EXPECT_EQ(alert->getButton(-1), nullptr);
    EXPECT_EQ(alert->getButton(2), nullptr);
    EXPECT_NE(alert->getButton(1), nullptr);

    const std::string create = "jni/../../Classes/MyAlertView function:create line:77";
    const std::string get = "jni/../../Classes/MyAlertView function:getButton line:100";
    std::vector<std::string> texts;
    for (const auto& box : eng::takeShownMessageBoxes()) {
        EXPECT_EQ(box.title, "Assert error");
        texts.push_back(box.text);
    }
    // Three refused counts and then two refused indexes, in call order. The valid getButton(1)
    // adds no box.
    EXPECT_EQ(texts, (std::vector<std::string>{create, create, create, get, get}));
}

// One touch from press to release. Without moveTo no move is sent, and without an answer the alert
// must neither fire nor close.
struct PressCase {
    const char* name;
    eng::Vec2 down;
    std::optional<eng::Vec2> moveTo;
    eng::Vec2 up;
    std::optional<int> answer;
};

TEST_F(MyAlertTest, FiresOnlyWhenPressedAndReleasedOnTheSameButton) {
    const std::vector<PressCase> cases = {
        {"left button", kLeft, {}, kLeft, kFirstAnswer},
        {"right button", kRight, {}, kRight, kFirstAnswer + 1},
        {"slides off and back", kLeft, kMessage, kLeft, kFirstAnswer},
        {"released on the other button", kLeft, {}, kRight, {}},
        {"begins on no button", kMessage, {}, kLeft, {}},
        {"begins outside the panel", kOutsidePanel, {}, kRight, {}},
        {"released elsewhere", kRight, {}, kMessage, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer->answers.clear();
        MyAlert* alert = open(2);
        // A firing alert is removed from the layer, so this reference keeps it alive for the
        // checks on its parent and its touch registration.
        eng::Ptr<MyAlert> hold(alert);
        recordedAudio().takeCalls();

        touchDown(1, c.down.x, c.down.y);
        if (c.moveTo) touchMove(1, c.moveTo->x, c.moveTo->y);
        touchUp(1, c.up.x, c.up.y);

        if (c.answer) {
            EXPECT_EQ(layer->answers,
                      (std::vector<AnsweringLayer::Answer>{{kQuestion, *c.answer}}));
            EXPECT_TRUE(clicked());
            EXPECT_EQ(alert->parent(), nullptr);
            // The dispatcher is asked by address, and a base class part can lie at another address
            // than the whole object, so the cast picks the delegate part first.
            EXPECT_FALSE(director().touchDispatcher().hasDelegate(
                static_cast<eng::TargetedTouchDelegate*>(alert)));
            continue;
        }
        EXPECT_TRUE(layer->answers.empty());
        EXPECT_FALSE(clicked());
        EXPECT_EQ(alert->parent(), layer.get());
        EXPECT_TRUE(alert->ready);
        EXPECT_EQ(alert->pressedIndex, -1);
        // Still ready for a new press.
        tap(kRight, kRight);
        // This tap also closes the alert, so no case leaves one on screen to take the next case's
        // touches.
        EXPECT_EQ(layer->answers,
                  (std::vector<AnsweringLayer::Answer>{{kQuestion, kFirstAnswer + 1}}));
    }
}

TEST_F(MyAlertTest, PressArmsTheButtonUnderTheTouch) {
    MyAlert* alert = open(4, {200, 100});
    // Panel 240 x 260 from (120, 30); the lower right button's centre is (292, 60).
    touchDown(1, 292, 60);
    // Between press and release the alert holds the pressed button's index and is not ready. Index
    // 3 is at (172, 30) in the panel, so 120 + 172 = 292 and 30 + 30 = 60.
    EXPECT_EQ(alert->pressedIndex, 3);
    EXPECT_FALSE(alert->ready);
    touchUp(1, 292, 60);
    EXPECT_EQ(layer->answers, (std::vector<AnsweringLayer::Answer>{{kQuestion, kFirstAnswer + 3}}));
}

TEST_F(MyAlertTest, CancelledTouchLeavesTheAlertReady) {
    MyAlert* alert = open(2);
    touchDown(1, kLeft.x, kLeft.y);
    // A cancel ends the press without firing, even though the finger is still on the button, and
    // must reset both fields or the next tap would find the alert busy.
    touchCancel(1, kLeft.x, kLeft.y);
    EXPECT_TRUE(alert->ready);
    EXPECT_EQ(alert->pressedIndex, -1);
    EXPECT_TRUE(layer->answers.empty());
    tap(kLeft, kLeft);
    EXPECT_EQ(layer->answers, (std::vector<AnsweringLayer::Answer>{{kQuestion, kFirstAnswer}}));
}

TEST_F(MyAlertTest, ButtonWithoutDelegateClicksAndCloses) {
    auto alert = MyAlert::create("error", {200, 100}, "m", 1);
    layer->addChild(alert.get(), 9999);
    recordedAudio().takeCalls();
    // A lone button is centred at (120, 35) in the panel, which is (240, 90) on the screen.
    tap({240, 90}, {240, 90});
    EXPECT_TRUE(clicked());
    EXPECT_EQ(alert->parent(), nullptr);
}

TEST_F(MyAlertTest, SwallowsEveryTouchOnlyWhileShown) {
    auto behind = eng::make<TouchCountingLayer>();
    scene()->addChild(behind.get());
    auto menu = eng::make<TouchCountingMenu>();
    scene()->addChild(menu.get());
    open(2);

    // On a button or not; released off the buttons, so the alert stays.
    for (eng::Vec2 p : {kLeft, kRight, kMessage, kOutsidePanel, eng::Vec2{479, 319}}) {
        touchDown(1, p.x, p.y);
        touchMove(1, p.x + 1, p.y);
        touchUp(1, kOutsidePanel.x, kOutsidePanel.y);
    }
    EXPECT_EQ(behind->touches, 0);
    EXPECT_EQ(menu->touches, 0);

    tap(kRight, kRight);  // the alert fires and leaves
    tap(kMessage, kMessage);
    // The counts are totals, so 1 and 2 also prove that the tap which closed the alert did not
    // leak through, not even its release. The last tap is offered to the menu once and then
    // reaches the layer as began and ended.
    EXPECT_EQ(menu->touches, 1);
    EXPECT_EQ(behind->touches, 2);  // the empty menu claims nothing
}

TEST_F(MyAlertTest, AlertOpenedByTheCallbackTakesTheNextTouch) {
    MyAlert* first = open(2);
    eng::Ptr<MyAlert> holdFirst(first);
    eng::Ptr<MyAlert> second;
    layer->onAnswer = [&](MyButton*) {
        // The second alert's answer comes through the same hook; without this check it would open
        // a third alert and replace the reference.
        if (second) return;
        second = MyAlert::create("again", {200, 100}, "m", 1);
        second->setDelegateAlert(layer.get(), &AnsweringLayer::alertFunc);
        second->setTag(kQuestion + 1);
        second->getButton(0)->setTag(1);
        layer->addChild(second.get(), 9999);
        EXPECT_EQ(first->parent(), layer.get());  // still there while the callback runs
    };
    tap(kLeft, kLeft);
    EXPECT_EQ(first->parent(), nullptr);
    ASSERT_TRUE(second);
    // This point hits the second alert's single button but lies in the gap between the first
    // alert's two, which end at 230.5 and start at 249.5.
    tap({240, 90}, {240, 90});
    EXPECT_EQ(layer->answers,
              (std::vector<AnsweringLayer::Answer>{{kQuestion, kFirstAnswer}, {kQuestion + 1, 1}}));
}

// Two alerts on screen: the newer one, drawn on top, answers; the older one behind it takes
// nothing until the newer one has gone, and an alert opened later still goes before it.
TEST_F(MyAlertTest, NewestAlertAnswersFirst) {
    MyAlert* older = open(2);
    eng::Ptr<MyAlert> holdOlder(older);
    auto newer = MyAlert::create("Exit", {200, 100}, "Exit?", 2);
    newer->setDelegateAlert(layer.get(), &AnsweringLayer::alertFunc);
    newer->setTag(kQuestion + 1);
    newer->getButton(1)->setTag(999);
    layer->addChild(newer.get(), 9999);

    // Both alerts have a button at this point, so only the touch order decides which one answers.
    tap(kRight, kRight);
    EXPECT_EQ(layer->answers, (std::vector<AnsweringLayer::Answer>{{kQuestion + 1, 999}}));
    EXPECT_EQ(newer->parent(), nullptr);
    EXPECT_EQ(older->parent(), layer.get());
    // Still ready and attached: the press did not arm the older alert on its way.
    EXPECT_TRUE(older->ready);

    // The older one answers again, and an alert opened over it later goes first too.
    MyAlert* later = open(1);
    // Replaces the tag set by open, so that this alert's answer can be told from the older one's.
    later->setTag(kQuestion + 2);
    tap({240, 90}, {240, 90});
    tap(kLeft, kLeft);
    EXPECT_EQ(layer->answers,
              (std::vector<AnsweringLayer::Answer>{
                  {kQuestion + 1, 999}, {kQuestion + 2, kFirstAnswer}, {kQuestion, kFirstAnswer}}));
    EXPECT_EQ(older->parent(), nullptr);
}

// A scene that is replaced while its alert is open takes the alert with it: the touch that was
// pressing a button, and every later one, reaches the new scene and nothing else, both while
// something still holds the old alert and once it is gone.
TEST_F(MyAlertTest, ReplacedSceneTakesItsOpenAlertAlong) {
    auto oldScene = eng::Scene::create();
    auto oldLayer = eng::make<AnsweringLayer>();
    oldScene->addChild(oldLayer.get());
    director().replaceScene(oldScene.get());
    step();
    auto alert = MyAlert::create("Exit", {200, 100}, "Exit?", 2);
    alert->setDelegateAlert(oldLayer.get(), &AnsweringLayer::alertFunc);
    oldLayer->addChild(alert.get(), 9999);
    // Kept as a plain address for lookups. The test still holds the alert when it is last used, so
    // no other object can have taken that address.
    const void* alertKey = static_cast<eng::TargetedTouchDelegate*>(alert.get());
    EXPECT_TRUE(director().touchDispatcher().hasDelegate(alertKey));
    // Leaves a button pressed while the scene changes, so the release comes when the alert is no
    // longer registered.
    touchDown(1, kLeft.x, kLeft.y);

    auto newScene = eng::Scene::create();
    auto behind = eng::make<TouchCountingLayer>();
    newScene->addChild(behind.get());
    director().replaceScene(newScene.get());
    // Gives up the test's own hold on the old scene; the layer and the alert stay alive through
    // their own references.
    oldScene = nullptr;
    step(3);

    EXPECT_FALSE(director().touchDispatcher().hasDelegate(alertKey));
    touchUp(1, kLeft.x, kLeft.y);
    tap(kLeft, kLeft);
    EXPECT_TRUE(oldLayer->answers.empty());
    // The release of the old press counts 1 and the full tap 2.
    EXPECT_EQ(behind->touches, 3);

    alert = nullptr;  // the old scene's last objects go
    oldLayer = nullptr;
    step(3);
    tap(kLeft, kLeft);
    tap(kRight, kRight);
    // Two more taps of two calls each take the count from 3 to 7, so none was lost once the alert
    // was destroyed.
    EXPECT_EQ(behind->touches, 7);
}

}  // namespace
