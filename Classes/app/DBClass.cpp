/*
 * Creates and runs the one store of state that outlives scenes: saved progress, audio switches and
 * volumes, the shuttle and the street-mix tables. The constructor loads saved values, starts the
 * music and builds the tables, so the first sharedInstance call does real work and has to come
 * after setRandomSeed. Volumes are the product of a base, 0 when muted and 1 otherwise, and a
 * pause or fade factor. balanceRowForRound looks up a round's mix in one of two tables, chosen by
 * play mode.
 */
#include "app/DBClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "screens/BackAsteroid.h"
#include "ship/Pod.h"

namespace {

constexpr const char* kClickLow = "buttonClick_Low.m4a";
constexpr const char* kClickHigh = "buttonClick_High.m4a";
constexpr const char* kPeaceMusic = "back_peace.m4a";
constexpr const char* kWarningMusic = "back_warning.m4a";

// The keys of ships 1 to 6; ship 0 ("ship_red") is always owned.
constexpr const char* kBuyableShips[] = {
    "ship_yellow", "ship_lightgreen", "ship_green", "ship_seagreen", "ship_blue", "ship_purple",
};
constexpr int kMedalKinds = 4;

// The rows of balanceTable copied into multyBalanceTable: 2^k - 1 enables kinds 0 to k.
constexpr int kUnlimitedSourceRows[DBClass::kUnlimitedRows] = {0, 1, 3, 7, 15, 31, 63, 127};

constexpr int kFirstStartHeight = 128;
constexpr int kFirstCreateHeight = 0;
constexpr int kFirstRestInterval = 1;

constexpr double kFadeStep = 0.1;

DBClass* shared = nullptr;
std::optional<long> hostSeed;

std::string formatted(const char* format, int n) {
    char text[48];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The row for a round counted from 1 in a table of `rows` rows.
int rowIndex(int round, int rows) {
    // Row 0 serves round 1 and anything below it, and the last row serves rounds past the end:
    // with 8 rows, round 3 gives 2 and round 12 gives 7.
    if (round < 1) return 0;
    return round > rows ? rows - 1 : round - 1;
}

}  // namespace

DBClass* DBClass::sharedInstance() {
    if (!shared) {
        // The pointer is set only after the constructor has returned, so nothing the constructor
        // runs may call sharedInstance: it would still find null and start building another store.
        shared = new DBClass();
        shared->retain();
    }
    return shared;
}

void DBClass::setRandomSeed(std::optional<long> seed) {
    hostSeed = seed;
}

void DBClass::purgeSharedInstance() {
    // The pointer is cleared before the release, so a sharedInstance call made while the store is
    // being destroyed does not return the dying object.
    if (DBClass* store = std::exchange(shared, nullptr)) store->release();
}

DBClass::DBClass() {
    userDefaults = &eng::KeyValueStore::instance();
    texts = MyLocal::sharedLocal();
    firstTitle = true;
    joined = userDefaults->getBool("joined");
    audio = &eng::audio();

    startPoint = eng::make<StartPointData>();
    maxRound = userDefaults->getInt("maxRound");
    // A stored 0 stands for a player with no saved round: round 1 is then set up from the
    // constants, and nothing is written back here.
    if (maxRound != 0) {
        setRound(maxRound);
    } else {
        maxRound = 1;
        round = 1;
        startPoint->startHeight = kFirstStartHeight;
        startPoint->createHeight = kFirstCreateHeight;
        startPoint->restInterval = kFirstRestInterval;
    }
    round = maxRound;

    coins = userDefaults->getInt("myCoin");
    for (int i = 1; i <= kMedalKinds; ++i)
        medals[i] = std::to_string(userDefaults->getInt(formatted("myMedals%d", i)));
    for (const char* ship : kBuyableShips)
        ownedShips[ship] = userDefaults->getBool(ship) ? "1" : "0";

    highScore = userDefaults->getDouble("myHighScore");
    // A host's seed (--seed) stands in for the time, so a run can be repeated exactly.
    srand48(hostSeed ? *hostSeed : static_cast<long>(std::time(nullptr)));
    interruptBits = 0;

    soundOff = userDefaults->getBool("soundEnable");
    // Later music volumes are multiplied by this base, so 0 keeps the music silent through fades
    // and resumes: a factor of 0.5 times 0 is still 0.
    musicBase = soundOff ? 0.0 : 1.0;
    audio->setMusicVolume(static_cast<float>(musicBase));
    effectOff = userDefaults->getBool("effectEnable");
    effectBase = effectOff ? 0.0 : 1.0;
    audio->setEffectsVolume(static_cast<float>(effectBase));
    vibrateOff = userDefaults->getBool("vibrateEnable");

    audio->preloadEffect(kClickLow);
    audio->preloadEffect(kClickHigh);
    audio->preloadMusic(kPeaceMusic);
    audio->preloadMusic(kWarningMusic);
    audio->playMusic(kPeaceMusic, true);
    currentMusic = 1;

    background = BackAsteroid::create();
    pod = eng::make<Pod>();
    titleChoice = 1;

    paused = false;
    pauseKind = 0;
    pausePending = false;
    tutorialDone = userDefaults->getBool("tutorial");

    createBalanceTable();
    createMultyBalanceTable();

    newMaxRound = false;
    lobbyState = 1;
}

DBClass::~DBClass() {
    audio->unloadEffect(kClickLow);
    audio->unloadEffect(kClickHigh);
    audio->shutdown();
}

eng::Vec2 DBClass::getPodP() const {
    return pod->position;
}

void DBClass::setRound(int newRound) {
    round = newRound;
    if (newRound == 1) {
        startPoint->startHeight = kFirstStartHeight;
        startPoint->createHeight = kFirstCreateHeight;
        startPoint->restInterval = kFirstRestInterval;
        return;
    }
    startPoint->startHeight = userDefaults->getInt(formatted("startData%d_1", newRound));
    startPoint->createHeight = userDefaults->getInt(formatted("startData%d_2", newRound));
    startPoint->restInterval = userDefaults->getInt(formatted("startData%d_3", newRound));
}

void DBClass::setLabel(eng::Label* lives, eng::CharMapLabel* score) {
    lifeLabel = lives;
    scoreLabel = score;
}

void DBClass::updateLifeCntLabel() {
    if (lifeLabel) lifeLabel->setString(formatted("%d", pod->lives));
}

std::string DBClass::shownScore(double value) {
    // NaN compares false with both bounds, so clamp would let it through and the label would not
    // show a number.
    if (std::isnan(value)) value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", std::clamp(value, -kShownScoreCap, kShownScoreCap));
    return text;
}

void DBClass::updateStreetScoreLabel() {
    if (scoreLabel) scoreLabel->setString(shownScore(previousRoundsScore + roundScore));
}

void DBClass::setSoundVolume(double x) {
    // musicFade is left alone, so a later fade step continues from its own factor and not from x.
    audio->setMusicVolume(static_cast<float>(x * musicBase));
}

void DBClass::setEffectVolume(double x) {
    audio->setEffectsVolume(static_cast<float>(x * effectBase));
}

void DBClass::soundVolumeUp() {
    if (musicFade < 1.0) musicFade += kFadeStep;
    audio->setMusicVolume(static_cast<float>(musicFade * musicBase));
}

void DBClass::soundVolumeDown() {
    if (musicFade > 0.0) musicFade -= kFadeStep;
    audio->setMusicVolume(static_cast<float>(musicFade * musicBase));
}

void DBClass::effectVolumeUp() {
    if (effectFade < 1.0) effectFade += kFadeStep;
    audio->setEffectsVolume(static_cast<float>(effectFade * effectBase));
}

void DBClass::effectVolumeDown() {
    if (effectFade > 0.0) effectFade -= kFadeStep;
    audio->setEffectsVolume(static_cast<float>(effectFade * effectBase));
}

void DBClass::stopEffectWithHandle(int handle) {
    audio->stopEffect(static_cast<eng::AudioHandle>(handle));
}

// The flags of row i are the binary digits of i: row 5, 101 in binary, enables kinds 1 and 3
// beside kind 0, row 0 has kind 0 alone and row 127 has all eight.
void DBClass::createBalanceTable() {
    balanceTable.clear();
    auto first = eng::make<BalanceValue>();
    first->streetFlags = {"1", "0", "0", "0", "0", "0", "0", "0"};
    first->fillPercents();
    balanceTable.push_back(first);
    for (int i = 1; i < kStageRows; ++i) {
        auto row = eng::make<BalanceValue>();
        row->streetFlags = balanceTable.back()->streetFlags;
        // Count up in base 2 over flags 1 to 7, flag 1 the lowest digit: invert digits while
        // the one just inverted carries.
        for (int k = 1; k < BalanceValue::kKinds; ++k) {
            bool wasSet = row->streetFlags[k] == "1";
            row->streetFlags[k] = wasSet ? "0" : "1";
            // From row 3, with flags 1 and 2 set, the loop clears both, sets flag 3 and stops,
            // which gives row 4.
            if (!wasSet) break;
        }
        row->fillPercents();
        balanceTable.push_back(row);
    }
}

void DBClass::createMultyBalanceTable() {
    multyBalanceTable.clear();
    for (int source : kUnlimitedSourceRows) {
        auto row = eng::make<BalanceValue>();
        row->streetFlags = balanceTable[source]->streetFlags;
        row->streetPercents = balanceTable[source]->streetPercents;
        multyBalanceTable.push_back(row);
    }
}

BalanceValue* DBClass::balanceRowForRound() const {
    // The modes grow differently: unlimited round 3 takes the copy of stage row 3, kinds 0 to 2,
    // while stage round 3 takes row 2, with kinds 0 and 2 only. The table keeps ownership of the
    // returned row.
    if (playMode == 2) return multyBalanceTable[rowIndex(round, kUnlimitedRows)].get();
    return balanceTable[rowIndex(round, kStageRows)].get();
}
