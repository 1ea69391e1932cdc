/*
 * Runs the game's reactions to the engine's launch, background and foreground events. The opening
 * scene comes from a stored factory, the title screen by default, which launching calls once the
 * director and Java bridge are set up. Pausing and resuming go through the store's audio engine
 * and the director.
 */
#include "app/GameApplication.h"

#include <utility>

#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/log.h"
#include "online/JNIBridge.h"
#include "screens/StartMenu.h"

namespace {

GameApplication::SceneFactory& firstSceneFactory() {
    // As a function-local static the factory is built on first use, so it exists however early a
    // host replaces it.
    static GameApplication::SceneFactory factory = StartMenu::startScene;
    return factory;
}

}  // namespace

void GameApplication::setFirstSceneFactory(SceneFactory factory) {
    firstSceneFactory() = std::move(factory);
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    JNIBridge::getInstance()->setJNI(kActivityClassName);
    eng::Ptr<eng::Scene> first = firstSceneFactory() ? firstSceneFactory()() : nullptr;
    if (first)
        director.runWithScene(first.get());
    else
        eng::log::line("GameApplication: no first scene to run");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    DBClass::sharedInstance()->audio->pauseMusic();
    eng::Director::instance().pause();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::instance().resume();
    DBClass::sharedInstance()->audio->resumeMusic();
}
