#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/BalanceValue.h"
#include "app/MyLocal.h"
#include "app/StartPointData.h"
#include "engine/audio.h"
#include "engine/char_map_label.h"
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/store.h"

class BackAsteroid;
class Pod;

// The game state that outlives a scene: mode, round and start record, scores, coins, medals,
// owned ships, the sound and vibration switches, the shuttle, the shared background, the
// localised texts, the street-mix tables, the requests the play scene polls and the two HUD
// labels. It reads every persisted value once, when it is created; the screens that change a
// value write its key and flush themselves.
class DBClass : public eng::Ref {
  public:
    // Bits of interruptBits.
    static constexpr int kInterruptStopStreets = 1;
    static constexpr int kInterruptPause = 2;
    static constexpr int kInterruptResume = 4;

    static constexpr int kStageRows = 128;
    static constexpr int kUnlimitedRows = 8;

    // The one store, created on the first call and kept for the life of the process.
    static DBClass* sharedInstance();
    // Destroys the store (unloading its sounds and shutting the audio engine down); the next
    // sharedInstance() makes a new one. For hosts at exit.
    static void purgeSharedInstance();
    // The seed the store gives the random number generator when it is created; without one it
    // takes the current time. Hosts set it before the store exists.
    static void setRandomSeed(std::optional<long> seed);

    int getRound() const { return round; }
    // Sets the round and its start record: fixed for round 1, from the persisted
    // "startData<round>_1/_2/_3" for every other round.
    void setRound(int newRound);

    int getInterupt() const { return interruptBits; }
    // Adds `bits`; bits already set stay.
    void setInterupt(int bits) { interruptBits |= bits; }
    void resetInterupt() { interruptBits = 0; }

    // A score or total as the screens show it: its whole part, capped at seven digits either
    // way (9999999), so it fits the frames drawn for it; 0 for NaN.
    static std::string shownScore(double value);
    static constexpr double kShownScoreCap = 9999999;

    // The HUD labels of the lives and the total score that the update calls below refresh.
    void setLabel(eng::Label* lives, eng::CharMapLabel* score);
    void updateLifeCntLabel();
    void updateStreetScoreLabel();

    // Volume x of the master volume, for pause (0) and resume (1).
    void setSoundVolume(double x);
    void setEffectVolume(double x);
    // Fades: fadeIn/fadeOut set the start of a fade; each up or down step, called once per
    // tick of the caller's timer, moves the fade factor by 0.1 and applies it.
    void fadeInSoundVolume() { musicFade = 0.0; }
    void fadeOutSoundVolume() { musicFade = 1.0; }
    void soundVolumeUp();
    void soundVolumeDown();
    void fadeInEffectVolume() { effectFade = 0.0; }
    void fadeOutEffectVolume() { effectFade = 1.0; }
    void effectVolumeUp();
    void effectVolumeDown();

    void stopEffectWithHandle(int handle);
    // A copy of the shuttle's field position.
    eng::Vec2 getPodP() const;

    void createBalanceTable();
    // Copies balanceTable rows 0, 1, 3, 7, 15, 31, 63 and 127; needs balanceTable.
    void createMultyBalanceTable();
    // The street mix of the current round: the unlimited table in play mode 2, the stage table
    // otherwise; rounds past the end of a table use its last row.
    BalanceValue* balanceRowForRound() const;

    eng::Ptr<StartPointData> startPoint;
    double highScore = 0.0;
    double previousRoundsScore = 0.0;
    double roundScore = 0.0;
    bool soundOff = false;    // "soundEnable": the music is muted
    bool effectOff = false;   // "effectEnable": the effects are muted
    bool vibrateOff = false;  // "vibrateEnable": no vibration
    eng::KeyValueStore* userDefaults = nullptr;
    int lastRoundResult = 0;  // 0 nothing yet in this run, 1 cleared, 2 died
    int round = 0;
    int unlimitedRound = 0;
    // Held so that an update after the play scene is gone writes to a label nobody shows
    // rather than to freed memory.
    eng::Ptr<eng::Label> lifeLabel;
    eng::Ptr<eng::CharMapLabel> scoreLabel;
    eng::Ptr<BackAsteroid> background;
    int playMode = 0;  // 1 stage, 2 unlimited
    eng::Ptr<Pod> pod;
    int interruptBits = 0;
    int maxRound = 0;
    int titleChoice = 1;                // 1 stage, 2 unlimited, 3 more apps, 4 options
    std::map<int, std::string> medals;  // medal 1 to 4 -> count as decimal text
    int coins = 0;
    std::map<std::string, std::string> ownedShips;  // ship key -> "0" or "1"
    int currentScene = 0;                           // 0 title, 1 options, 2 lobby, 3 play
    std::vector<eng::Ptr<BalanceValue>> balanceTable;
    std::vector<eng::Ptr<BalanceValue>> multyBalanceTable;
    int retryRelief = 0;
    bool paused = false;
    int pauseKind = 0;
    bool pausePending = false;
    bool tutorialDone = false;
    double effectBase = 0.0;
    double effectFade = 0.0;
    double musicBase = 0.0;
    double musicFade = 0.0;
    int currentMusic = 1;  // 1 "back_peace.m4a", 2 "back_warning.m4a"
    eng::AudioEngine* audio = nullptr;
    bool newMaxRound = false;
    bool firstTitle = true;
    bool joined = false;
    int lobbyState = 1;
    eng::Ptr<MyLocal> texts;

  private:
    DBClass();
    ~DBClass() override;
};
