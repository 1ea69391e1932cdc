/*
 * Shows the outcome of the last round and leads into the next one. The constructor does most of
 * the work: it reads the result from the store, settles music, volume and score there, takes over
 * the shared background and writes the two labels. A tap then goes through startNextRound, which
 * sets the round in the store and replaces the scene.
 */
#include "play/RoundOverScene.h"

#include <cstdio>
#include <string>

#include "app/DBClass.h"
#include "engine/director.h"
#include "play/MainGame.h"
#include "widgets/ExitQuestion.h"

namespace {

constexpr float kResultFontSize = 32;
constexpr float kHintFontSize = 18;
constexpr eng::Vec2 kResultAt{240, 190};
constexpr eng::Vec2 kHintAt{240, 130};

// The arguments go straight to snprintf, so they must match the pattern's types; text beyond 95
// characters is cut off.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

}  // namespace

eng::Ptr<eng::Scene> RoundOverScene::roundOverScene() {
    auto scene = eng::Scene::create();
    auto layer = eng::make<RoundOverScene>();
    scene->addChild(layer.get());
    return scene;
}

RoundOverScene::RoundOverScene() {
    setKeypadEnabled(true);
    backKeyArmed = true;
    store = DBClass::sharedInstance();
    store->currentScene = 2;
    // Result 0, a run about to begin, counts as not cleared, so it also resets the banked score
    // below.
    cleared = store->lastRoundResult == 1;

    // Back to the peace music after a drill warning, and full volume after a pause.
    if (store->currentMusic == 2) {
        store->audio->stopMusic();
        store->audio->playMusic("back_peace.m4a", true);
        store->currentMusic = 1;
    }
    store->setEffectVolume(1);
    store->setSoundVolume(1);
    store->pod->shuttleConditionReset();

    // The shared background comes along, with its callbacks.
    store->background->removeFromParent(false);
    addChild(store->background.get(), kBackgroundZ);

    // A cleared round banks its score; a loss ends the run.
    if (cleared)
        store->previousRoundsScore += store->roundScore;
    else
        store->previousRoundsScore = 0;
    // Cleared only after it has been banked, so the same points cannot be added twice.
    store->roundScore = 0;

    // After a cleared round the store already holds the next number: with round 4 the title says
    // round 3 was cleared and the hint offers round 4.
    std::string result = store->lastRoundResult == 0 ? std::string("Ready for launch")
                         : cleared                   ? format("Round %d cleared", store->round - 1)
                                                     : format("Lost in round %d", store->round);
    std::string hint = format("Tap to start round %d", nextRound());
    if (store->playMode == 2 && cleared)
        hint = format("Score %.0f  -  ", store->previousRoundsScore) + hint;

    auto resultText = eng::Label::create(result, "", kResultFontSize);
    resultLabel = resultText.get();
    resultLabel->setPosition(kResultAt);
    addChild(resultLabel, kTextZ);
    auto hintText = eng::Label::create(hint, "", kHintFontSize);
    hintLabel = hintText.get();
    hintLabel->setPosition(kHintAt);
    addChild(hintLabel, kTextZ);

    setTouchEnabled(true);
}

// Relies on cleared, so the constructor sets that before asking. After a loss in round 7, play
// mode 2 gives 1 and other modes give 7.
int RoundOverScene::nextRound() const {
    if (!cleared && store->playMode == 2) return 1;
    return store->round;
}

void RoundOverScene::touchesEnded(const eng::TouchList&) {
    startNextRound();
}

void RoundOverScene::keyBackClicked() {
    ExitQuestion::ask(this, backKeyArmed, &RoundOverScene::alertFunc);
}

void RoundOverScene::alertFunc(MyButton* sender) {
    ExitQuestion::handleAnswer(sender, backKeyArmed);
}

void RoundOverScene::startNextRound() {
    // Further taps before the scene is replaced must not build a second play scene.
    if (leaving) return;
    leaving = true;
    setTouchEnabled(false);
    // Set before the play scene is created, so that the store already holds the new round by then.
    store->setRound(nextRound());
    eng::Director::instance().replaceScene(MainGame::mainGameScene().get());
}
