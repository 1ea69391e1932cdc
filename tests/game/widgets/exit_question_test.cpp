/*
 * Plays the back key and the answers to the exit question through a small layer wired like a game
 * scene. A key press goes to ExitQuestion::ask, and a tapped button comes back through alertFunc
 * to handleAnswer. Both share the layer's backKeyArmed flag, which stops a second question from
 * opening while one is shown.
 */
#include "widgets/ExitQuestion.h"

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine_fixture.h"

namespace {

// A scene layer that answers the back key as every scene of the game does.
class BackKeyLayer : public eng::Layer {
  public:
    BackKeyLayer() { setKeypadEnabled(true); }
    void keyBackClicked() override {
        ExitQuestion::ask(this, backKeyArmed, &BackKeyLayer::alertFunc);
    }
    void alertFunc(MyButton* button) {
        // handleAnswer returns false for a button that is not part of the exit question, and only
        // those answers are counted here.
        if (!ExitQuestion::handleAnswer(button, backKeyArmed)) ++otherAnswers;
    }
    // The open questions.
    std::vector<MyAlert*> questions() const {
        std::vector<MyAlert*> open;
        for (const auto& child : children())
            if (auto* alert = dynamic_cast<MyAlert*>(child.get())) open.push_back(alert);
        return open;
    }
    bool backKeyArmed = true;
    int otherAnswers = 0;
};

class ExitQuestionTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = eng::make<BackKeyLayer>();
        scene()->addChild(layer.get());
    }
    void tap(eng::Vec2 p) {
        touchDown(1, p.x, p.y);
        touchUp(1, p.x, p.y);
    }
    // The buttons of the 240 x 210 panel centred on the screen.
    static constexpr eng::Vec2 kCancle{188, 90};
    // The panel's lower-left corner is at (240 - 120, 160 - 105) = (120, 55), and the ok button's
    // centre lies (172, 35) from it.
    static constexpr eng::Vec2 kOk{292, 90};

    eng::Ptr<BackKeyLayer> layer;
};

TEST_F(ExitQuestionTest, BackKeyAsksOnceWithCancleAndOk) {
    pressBack();
    pressBack();
    auto open = layer->questions();
    // Stops the test here if the count is wrong, since open[0] is read next.
    ASSERT_EQ(open.size(), 1u);
    MyAlert* q = open[0];
    EXPECT_FALSE(layer->backKeyArmed);
    EXPECT_EQ(q->tag(), 999);
    EXPECT_EQ(q->zOrder(), 9999);
    EXPECT_EQ(q->titleLabel->string(), "Exit");
    EXPECT_EQ(q->messageLabel->string(), "Exit?");
    EXPECT_EQ(q->panelSize, eng::Size(240, 210));
    EXPECT_EQ(q->getButton(0)->label->string(), "cancle");
    EXPECT_EQ(q->getButton(0)->tag(), 998);
    EXPECT_EQ(q->getButton(1)->label->string(), "ok");
    EXPECT_EQ(q->getButton(1)->tag(), 999);
}

TEST_F(ExitQuestionTest, CancleClosesAndArmsTheBackKeyAgain) {
    pressBack();
    tap(kCancle);
    EXPECT_TRUE(layer->questions().empty());
    EXPECT_TRUE(layer->backKeyArmed);
    EXPECT_FALSE(director().hasEnded());

    // Cancelling armed the key again, so the first press asks once more and the second is ignored.
    pressBack();
    pressBack();
    EXPECT_EQ(layer->questions().size(), 1u);
    tap(kOk);
    EXPECT_TRUE(director().hasEnded());
    // Both cancle and ok were recognised as answers to the exit question, so neither was passed
    // on.
    EXPECT_EQ(layer->otherAnswers, 0);
}

TEST_F(ExitQuestionTest, OtherAnswersAreLeftToTheScene) {
    auto alert = MyAlert::create("error", {200, 100}, "Network connect error", 1);
    alert->setDelegateAlert(layer.get(), &BackKeyLayer::alertFunc);
    // Tags 10 and 0 differ from the question's 999 and its buttons' 998 and 999, so handleAnswer
    // must leave this alert alone: no exit, and the armed flag stays as it was.
    alert->setTag(10);
    alert->getButton(0)->setTag(0);
    layer->addChild(alert.get(), ExitQuestion::kAlertZ);
    tap({240, 90});
    EXPECT_EQ(layer->otherAnswers, 1);
    EXPECT_FALSE(director().hasEnded());
    EXPECT_TRUE(layer->backKeyArmed);
}

}  // namespace
