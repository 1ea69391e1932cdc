/*
 * Connects the engine's launch, background and foreground events to the game. Launching sets up
 * the director and the Java bridge, then calls a replaceable scene factory and hands its result to
 * the director. A host picks another opening by passing what startSceneNamed returns to
 * setFirstSceneFactory, which has to happen before launch because the factory is called only
 * there. The background and foreground handlers act on the shared store's audio and the director.
 */
#include "GameApplication.h"

#include <utility>

#include "app/DBClass.h"
#include "engine/director.h"
#include "engine/log.h"
#include "online/JNIBridge.h"
#include "play/MainGame.h"
#include "screens/OptionSetting.h"
#include "screens/SpaceStation.h"
#include "screens/StartMenu.h"
#include "screens/Tutorial.h"

namespace {

GameApplication::SceneFactory& firstSceneFactory() {
    static GameApplication::SceneFactory factory = StartMenu::startScene;
    return factory;
}

// The lobby as the title enters it: a new run of the store's play mode (stage when none is set).
eng::Ptr<eng::Scene> newRunLobbyScene() {
    DBClass* store = DBClass::sharedInstance();
    if (store->playMode == 0) store->playMode = 1;
    // The store outlives scenes, so without this reset the last run's total and result would carry
    // over into the new run.
    store->previousRoundsScore = 0;
    store->lastRoundResult = 0;
    return SpaceStation::spaceStationScene();
}

}  // namespace

void GameApplication::setFirstSceneFactory(SceneFactory factory) {
    firstSceneFactory() = std::move(factory);
}

GameApplication::SceneFactory GameApplication::startSceneNamed(const std::string& name) {
    if (name == "title") return StartMenu::startScene;
    if (name == "options") return OptionSetting::optionScene;
    if (name == "tutorial") return Tutorial::tutorialScene;
    if (name == "lobby") return newRunLobbyScene;
    if (name == "play") return MainGame::mainGameScene;
    return nullptr;
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    JNIBridge::getInstance()->setJNI(kActivityClassName);
    // Calling an empty std::function throws, so the factory is tested first; an empty factory and
    // one that returns null both end in the log line below.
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
