#include <cstdio>
#include <optional>
#include <string>

#include "app/DBClass.h"
#include "engine/containers.h"
#include "online/BVScore.h"
#include "screens/SpaceStation.h"
#include "widgets/MyAlert.h"

namespace {

constexpr eng::Size kAlertMessageSize{200, 100};
constexpr eng::Vec2 kPlanetAt{61, 156};
// The rank bar is empty from this share of the arrivals on.
constexpr double kFullRank = 0.95;
// Ranks 1 to 3 earn medals 1 to 3, ranks up to 10 medal 4.
constexpr int kPodiumRanks = 3;
constexpr int kMedalRanks = 10;
constexpr int kMedalKinds = 4;

// The text the server answered under `key`; empty when there is none.
std::string answerText(const eng::Dictionary* answer, const char* key) {
    const auto* text = answer->getAs<eng::RefString>(key);
    return text ? text->text() : std::string();
}

// A count the server answered under `key`: 0 when it is missing; none when it is not a whole
// number of 0 or more within 32 bits ("nan", "2.5", 300 digits), which fails the answer.
std::optional<double> answerCount(const eng::Dictionary* answer, const char* key) {
    if (!answer->getAs<eng::RefString>(key)) return 0.0;
    std::optional<int32_t> count = BVScore::wholeNumber(answerText(answer, key));
    if (!count || *count < 0) return std::nullopt;
    return double(*count);
}

// The localised goal text with its first "#allUser" and first "#myRank" written as whole numbers.
std::string goalText(std::string text, double allUser, double myRank) {
    for (auto [mark, value] : {std::pair{"#allUser", allUser}, std::pair{"#myRank", myRank}}) {
        size_t at = text.find(mark);
        // A translation without the mark is left as it is. A written number is digits, so it
        // cannot be mistaken for the second mark.
        if (at != std::string::npos)
            text.replace(at, std::string(mark).size(), SpaceStation::formatted("%.0f", value));
    }
    return text;
}

}  // namespace

MyAlert* SpaceStation::openAlert(const std::string& title, const std::string& message, int alertTag,
                                 std::initializer_list<std::pair<std::string, int>> buttons) {
    // The alert is made with as many buttons as the list has entries, so the indexes used below
    // match the list order.
    eng::Ptr<MyAlert> alert =
        MyAlert::create(title.c_str(), kAlertMessageSize, message.c_str(), int(buttons.size()));
    // No alert is shown in this case, and a caller that uses the result has to expect null.
    if (!alert) return nullptr;
    alert->setDelegateAlert(this, &SpaceStation::alertFunc);
    alert->setTag(alertTag);
    int index = 0;
    for (const auto& [caption, tag] : buttons) {
        MyButton* button = alert->getButton(index++);
        button->setText(caption);
        button->setTag(tag);
    }
    addChild(alert.get(), kAlertZ);
    return alert.get();
}

void SpaceStation::showNetworkAlert() {
    openAlert("error", "Network connect error", kPlainAlertTag, {{"ok", 0}});
}

void SpaceStation::sendRoundReport() {
    BVScore* score = BVScore::sharedObject();
    score->score = 0;
    score->state = store->maxRound;
    // Read before the flag is cleared, so a new highest round is reported as "YES" once and later
    // reports say "NO".
    std::string update = store->newMaxRound ? "YES" : "NO";
    store->newMaxRound = false;
    score->communication(this, &SpaceStation::receiveCommunication, store->round, update);
}

void SpaceStation::receiveCommunication(std::string answer) {
    if (answer.empty()) {
        showNetworkAlert();
        return;
    }
    // webAnswer is also written by receiveStartWebView; the text is read at the next scheduled
    // step, so a second answer before then would replace it.
    webAnswer = std::move(answer);
    schedule(&SpaceStation::BVScoreFinishLoadCommunication);
}

void SpaceStation::BVScoreFinishLoadCommunication(float) {
    unschedule(&SpaceStation::BVScoreFinishLoadCommunication);
    eng::Ptr<eng::Dictionary> answer = BVScore::string2Dictionary(webAnswer);
    const std::optional<double> rank = answerCount(answer.get(), "myRank");
    const std::optional<double> all = answerCount(answer.get(), "allUser");
    const std::optional<double> ready = answerCount(answer.get(), "readyUser");
    // Numbers that are not counts, or a place past all players, fail the answer as a network
    // failure does: nothing is stored or shown.
    if (!rank || !all || !ready || *rank > *all) {
        showNetworkAlert();
        return;
    }
    const double myRank = *rank, allUser = *all, readyUser = *ready;
    if (myRank != 0 && allUser != 0 && readyUser != 0) {
        eng::KeyValueStore& defaults = *store->userDefaults;
        defaults.setDouble("myRank", myRank);
        defaults.setDouble("allUser", allUser);
        defaults.setDouble("readyUser", readyUser);
        defaults.flush();
    }
    if (!goalLabel) return;  // the report belongs to the stage panels
    goalLabel->setString(goalText(store->texts->getLocalForKey("goalCnt"), allUser, myRank));
    readyLabel->setString(formatted(store->texts->getLocalForKey("readyCnt"), readyUser));
    allUserLabel->setString(formatted("%.0f", allUser));
    // Without a count of all players there is no place to show: the gauge stays as it was.
    if (allUser == 0) return;
    const double ratio = myRank / allUser;
    rankBar->setScaleX(ratio >= kFullRank ? 0 : float(kFullRank - ratio));
    rankMarker->setPosition(float(ratio * kRankSpan + kRankStart), rankMarker->position().y);
    rankPercentLabel->setString(formatted("%.1f %%", ratio * 100));
}

void SpaceStation::getOnlineID(std::string answer) {
    // A sign-in answered after the player went on (exit, the garage) no longer starts a round.
    if (stationState != kChoosing) return;
    if (answer.empty()) {
        showNetworkAlert();
        return;
    }
    // An answer that is not a whole number fails as an empty one does.
    const std::optional<int32_t> number = BVScore::wholeNumber(answer);
    if (!number) {
        showNetworkAlert();
        return;
    }
    const int code = *number;
    if (code > 0) {
        gameStart();
        return;
    }
    const char* message = nullptr;
    int alertTag = kPlainAlertTag;
    switch (code) {
        case 0:
            message = "server not response";
            break;
        case -1:
            message = "nickname overlap";
            alertTag = kNicknameAlertTag;
            break;
        case -2:
            message = "nickname overlap";
            break;
        case -3:
            message = store->texts->getLocalForKey("nickmiss");
            alertTag = kNicknameAlertTag;
            break;
        case -4:
            message = "joing problem";
            break;
        case -5:
            message = "not member";
            // No member number is held any more, so the player no longer counts as joined.
            store->userDefaults->setInt("UNIQUEID", 0);
            store->joined = false;
            store->userDefaults->setBool("joined", false);
            store->userDefaults->flush();
            break;
        default:
            return;
    }
    openAlert(formatted("error code %d", code), message, alertTag, {{"ok", 0}});
}

void SpaceStation::receiveStartWebView(std::string answer) {
    // Pages opened for a new run or a cleared round also answer here; their text is ignored.
    if (store->lastRoundResult != kDied) return;
    webAnswer = std::move(answer);
    schedule(&SpaceStation::BVScoreFinishLoadScoreView);
}

void SpaceStation::BVScoreFinishLoadScoreView(float) {
    unschedule(&SpaceStation::BVScoreFinishLoadScoreView);
    if (!unlimited()) return;
    eng::Ptr<eng::Dictionary> answer = BVScore::string2Dictionary(webAnswer);
    // A rank that is not a whole number counts as none, as in an empty (failed) answer.
    const int rank = BVScore::wholeNumber(answerText(answer.get(), "myRank")).value_or(0);
    int medal = 0;
    std::string picture = "planet5.png";
    if (rank >= 1 && rank <= kPodiumRanks) {
        medal = rank;
        picture = "planet" + std::to_string(rank) + ".png";
    } else if (rank > kPodiumRanks && rank <= kMedalRanks) {
        medal = kMedalKinds;
        picture = "planet4.png";
    }
    if (planet) planet->removeFromParent(true);
    eng::Ptr<eng::Sprite> shown = eng::Sprite::create(picture);
    planet = shown.get();
    planet->setPosition(kPlanetAt);
    dropshipRight->addChild(planet);
    if (medal) store->medals[medal] = std::to_string(std::atoi(store->medals[medal].c_str()) + 1);
    for (int i = 1; i <= kMedalKinds; ++i)
        store->userDefaults->setInt(formatted("myMedals%d", i),
                                    std::atoi(store->medals[i].c_str()));
    store->userDefaults->flush();
}
