// The main of the game's test programs. Whether ctest runs each case in its own process or the
// program runs them all in one, every case starts from fresh game singletons: the game-state
// store, the score client, the Java bridge, the request registry, the server settings and the first
// scene (the title).
#include <gtest/gtest.h>

#include <optional>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "online/BVScore.h"
#include "online/JNIBridge.h"
#include "online/ServerSettings.h"
#include "online/URLDelegator.h"
#include "screens/StartMenu.h"

namespace {

// Runs before each case's fixture is made, so the previous case's objects are all gone by then
// and the old store still has its director to leave.
class FreshGameState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        BVScore::purgeSharedObject();
        DBClass::purgeSharedInstance();
        DBClass::setRandomSeed(std::nullopt);
        URLDelegator::purgeInstance();
        JNIBridge::purgeInstance();
        installJavaRuntime(nullptr);
        ServerSettings::reload();
        GameApplication::setFirstSceneFactory(StartMenu::startScene);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshGameState);
    return RUN_ALL_TESTS();
}
