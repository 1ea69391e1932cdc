/*
 * Builds the score-server requests from stored player settings and the public score fields, sends
 * them through the Java bridge and passes the answers on. Fetching the online number is a chain:
 * getOnlineID remembers the receiver and address, getNewUniqueID stores the member number and
 * sends the second request, and recvNewOnlineID keeps the result before answering. The
 * communication request shares that one target and callback, while joinToScores gives its caller's
 * receiver straight to the bridge. Registration as a URLDelegator relay lets withdrawReceiver
 * forget a receiver before its answer comes.
 */
#include "online/BVScore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/DBClass.h"
#include "engine/log.h"
#include "online/JNIBridge.h"
#include "online/MessageCipher.h"
#include "online/QueryValue.h"
#include "online/ServerSettings.h"

namespace {

// The usual decimal reading: leading blanks, an optional sign, digits; no digits give 0. Values
// beyond 32 bits saturate.
int32_t decimalValue(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long has 64 bits, strtol can return 3000000000 unchanged, so these limits must come
    // before the narrowing cast.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

std::string requestURL(const std::string& path, const std::string& query) {
    return ServerSettings::baseAddress() + path + base64_msg(query);
}

std::string number(int value) {
    return std::to_string(value);
}

// A 64-bit value in a "%d" field: saturated to 32 bits.
std::string number(int64_t value) {
    // The clamp runs in 64 bits before the conversion: 3000000000 is sent as 2147483647, not
    // wrapped to a negative number.
    return std::to_string(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

namespace {
BVScore* theClient = nullptr;
}  // namespace

std::optional<int32_t> BVScore::wholeNumber(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    size_t digits = begin < end && (text[begin] == '-' || text[begin] == '+') ? begin + 1 : begin;
    // Catches an empty text, blanks alone and a lone sign, since none of them leaves a digit
    // before `end`.
    if (digits == end) return std::nullopt;
    for (size_t i = digits; i < end; ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number. "3000000000" fits 64 bits and is caught by the range comparison
    // instead.
    errno = 0;
    const long long value = std::strtoll(text.c_str() + begin, nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return int32_t(value);
}

int64_t BVScore::wholeScore(double total) {
    // NaN compares false with both limits below and would reach the integer cast, which is
    // undefined for it.
    if (std::isnan(total)) return 0;
    // 2^63 is the first double past the range; the lowest double of the range is -2^63.
    if (total >= 9223372036854775808.0) return INT64_MAX;
    if (total <= -9223372036854775808.0) return INT64_MIN;
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    return int64_t(std::trunc(total));
}

BVScore* BVScore::sharedObject() {
    if (!theClient) {
        theClient = new BVScore();
        theClient->retain();
        URLDelegator::getInstance()->addRelay(theClient);
    }
    return theClient;
}

void BVScore::purgeSharedObject() {
    if (BVScore* client = std::exchange(theClient, nullptr)) {
        // The relay is removed before the release, which may destroy the client and would leave
        // the registry with a dangling pointer.
        URLDelegator::getInstance()->removeRelay(client);
        client->release();
    }
}

BVScore::BVScore() : gameState(DBClass::sharedInstance()) {}

int BVScore::uniqueID() const {
    return gameState->userDefaults->getInt("UNIQUEID");
}

std::string BVScore::joinURL() const {
    eng::KeyValueStore* defaults = gameState->userDefaults;
    return requestURL(kJoinPath, "nick=" + queryValue(defaults->getString("nickname")) +
                                     "&flag=" + queryValue(defaults->getString("country")));
}

std::string BVScore::onlineIDAddress() {
    return ServerSettings::baseAddress() + kGetIDPath;
}

std::string BVScore::startViewURL() const {
    return requestURL(kStartViewPath,
                      "memberNo=" + number(onlineID) +
                          "&country=" + queryValue(gameState->userDefaults->getString("country")));
}

std::string BVScore::rankViewURL() const {
    return rankPageURL(score >= 0 ? "round" : "view");
}

std::string BVScore::gameOverRankViewURL() const {
    return rankPageURL("gameover");
}

std::string BVScore::rankPageURL(const char* xmode) const {
    // `score` is an int64_t and so picks the saturating overload of number(); `onlineID` and
    // `state` take the int one.
    return requestURL(kRankViewPath, "no=" + number(onlineID) + "&country=" +
                                         queryValue(gameState->userDefaults->getString("country")) +
                                         "&score=" + number(score) + "&state=" + number(state) +
                                         "&xmode=" + xmode + "&mode=now");
}

void BVScore::joinToScores(eng::Ref* to, AnswerCallback answer) {
    eng::log::linef("joinToScores in, getUniqueID : %d", uniqueID());
    // This path answers before joinToScores returns, with the joined flag already stored. Neither
    // path touches `target` or `callback`, so a pending online-number request keeps its receiver.
    if (uniqueID() >= 1) {
        gameState->joined = true;
        gameState->userDefaults->setBool("joined", true);
        gameState->userDefaults->flush();
        (to->*answer)("1");
        return;
    }
    JNIBridge::getInstance()->callJava_getDataFromURL(joinURL(), to, answer);
}

void BVScore::getOnlineID(const std::string& joinUrl, const std::string& address, eng::Ref* to,
                          AnswerCallback answer) {
    // These must be set before either branch: a stored member number leads straight into
    // getNewUniqueID, which reads `idAddress`.
    target = to;
    callback = answer;
    idAddress = address;
    if (uniqueID() != 0) {
        getNewUniqueID(number(uniqueID()));
    } else {
        JNIBridge::getInstance()->callJava_getDataFromURL(joinUrl, this, &BVScore::getNewUniqueID);
    }
}

void BVScore::getNewUniqueID(std::string text) {
    eng::KeyValueStore* defaults = gameState->userDefaults;
    // An empty or non-numeric answer is stored as 0, which getOnlineID takes as no member number,
    // so its next call joins again. Storing comes first because the query below reads the number
    // back through uniqueID().
    defaults->setInt("UNIQUEID", decimalValue(text));
    defaults->flush();
    eng::log::linef("UNIQUE ID : %d", uniqueID());
    // Built beside idAddress rather than onto it, so a second answer of a join sent twice still
    // gets a well-formed address.
    std::string url = idAddress + "?cmd=" +
                      base64_msg("memberNo=" + number(uniqueID()) +
                                 "&nick=" + queryValue(defaults->getString("nickname")) +
                                 "&flag=" + queryValue(defaults->getString("country")));
    JNIBridge::getInstance()->callJava_getDataFromURL(url, this, &BVScore::recvNewOnlineID);
}

void BVScore::recvNewOnlineID(std::string text) {
    // Set before the receiver runs, so it can already build page addresses with the new number. It
    // gets the raw text too, since a failed answer also reads as 0 here.
    onlineID = decimalValue(text);
    answerTarget(text);
}

void BVScore::communication(eng::Ref* to, AnswerCallback answer, int stage,
                            const std::string& update) {
    target = to;
    callback = answer;
    std::string query = "score=" + number(score) + "&state=" + number(state) +
                        "&memberID=" + number(uniqueID()) + "&stage=" + number(stage) +
                        "&update=" + queryValue(update);
    JNIBridge::getInstance()->callJava_getDataFromURL(requestURL(kCommunicationPath, query), this,
                                                      &BVScore::recvCommunication);
}

void BVScore::recvCommunication(std::string text) {
    answerTarget(text);
}

void BVScore::answerTarget(const std::string& text) {
    // The pair stays set after the call, so a repeated answer reaches the same receiver until
    // another request or a withdrawal replaces it.
    if (target && callback) (target->*callback)(text);
}

void BVScore::withdrawReceiver(const eng::Ref* receiver) {
    // A receiver that a later request has already replaced must not clear the newer one.
    if (target != receiver) return;
    target = nullptr;
    callback = nullptr;
}
