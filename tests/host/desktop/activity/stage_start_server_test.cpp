// The title's stage start against the real score server on loopback: the join request goes out
// through the desktop activity, the server makes the player a member, and the title stores the
// number and takes off.
#include "engine/director.h"
#include "screens/StartMenu.h"
#include "server_activity_fixture.h"

namespace {

using StageStartServerTest = desktop::test::ServerActivityTest;

TEST_F(StageStartServerTest, ANewPlayerJoinsAndTakesOff) {
    store->userDefaults->setString("nickname", "Ada");
    store->userDefaults->setString("country", "jp");
    store->firstTitle = false;
    director().replaceScene(StartMenu::startScene().get());
    step();
    auto* title = dynamic_cast<StartMenu*>(director().runningScene()->children()[0].get());
    ASSERT_NE(title, nullptr);

    touchDown(1, 212, 50);  // stage, at the front
    touchUp(1, 212, 50);
    ASSERT_TRUE(answerAll());
    // The server's new member number, which the title keeps (not "already joined").
    EXPECT_GT(store->userDefaults->getInt("UNIQUEID"), 1);
    EXPECT_TRUE(store->userDefaults->getBool("joined"));
    EXPECT_NE(title->transitionState, StartMenu::kIdle) << "the departure runs";
    EXPECT_EQ(title->pendingAction, 1);
}

}  // namespace
