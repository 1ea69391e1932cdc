// The lobby against the real score server on loopback through the desktop activity: the stage
// round report comes back as the player's place, and the unlimited start page shows its text in
// the web view's panel.
#include <string>

#include "engine/director.h"
#include "engine/label.h"
#include "screens/SpaceStation.h"
#include "server_activity_fixture.h"

namespace {

using LobbyServerTest = desktop::test::ServerActivityTest;

TEST_F(LobbyServerTest, TheStageReportShowsThePlaceAndTheUnlimitedLobbyItsRankPage) {
    store->userDefaults->setString("nickname", "Ada");
    store->userDefaults->setString("country", "jp");
    store->userDefaults->setInt("UNIQUEID", 0);
    store->lastRoundResult = SpaceStation::kNewRun;

    store->playMode = 1;
    director().replaceScene(SpaceStation::spaceStationScene().get());
    for (int frame = 0; frame < 60; ++frame) step();  // the robots drive in; the report goes out
    ASSERT_TRUE(answerAll());
    step();
    auto* lobby = dynamic_cast<SpaceStation*>(director().runningScene()->children()[0].get());
    ASSERT_NE(lobby, nullptr);
    // Not a member yet: the station has no arrival to count, and the gauge stays as it was.
    EXPECT_EQ(lobby->goalLabel->string(), "You are the 0 arrival out of 0.");
    EXPECT_EQ(lobby->rankPercentLabel->string(), "99.9%");

    store->playMode = 2;
    director().replaceScene(SpaceStation::spaceStationScene().get());
    step();
    ASSERT_TRUE(answerAll());
    lobby = dynamic_cast<SpaceStation*>(director().runningScene()->children()[0].get());
    for (int frame = 0; frame < 400 && lobby->stationState != SpaceStation::kChoosing; ++frame)
        step();
    ASSERT_EQ(lobby->stationState, SpaceStation::kChoosing);
    ASSERT_NE(activity->overlay().webViewPage(), nullptr);
    EXPECT_NE(activity->overlay().webViewText().find("Unlimited ranking"),
              std::string::npos)
        << activity->overlay().webViewText();
}

}  // namespace
