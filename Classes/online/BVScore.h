#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/containers.h"
#include "engine/ref.h"
#include "online/AnswerParser.h"
#include "online/URLDelegator.h"

class DBClass;

// The score-server client: registers the player, fetches the online number, reports rounds and
// builds the addresses of the rank and start pages. Every request is the server's base address,
// a path and a query enciphered by base64_msg; its answer comes back through the Java bridge.
// One instance, made on first use and kept for the life of the process.
//
// The pending online-number or communication answer goes to one receiver (`target`): a second
// request before the first answer redirects that answer to the second caller. A receiver that
// is withdrawn from the request registry (it died, see AnswerGuard) is forgotten here too.
class BVScore : public eng::Ref, public AnswerRelay {
  public:
    static constexpr const char* kJoinPath = "android_join.php?cmd=";
    static constexpr const char* kGetIDPath = "android_getID.php";
    static constexpr const char* kCommunicationPath = "android_communication.php?cmd=";
    static constexpr const char* kStartViewPath = "android_startView.php?cmd=";
    static constexpr const char* kRankViewPath = "android_rankView.php?cmd=";

    static BVScore* sharedObject();
    // Drops the instance, so the next sharedObject() makes a fresh one bound to the store and
    // registry of that moment. Between test cases.
    static void purgeSharedObject();

    // The join request for the stored nickname and country.
    std::string joinURL() const;
    // The online-number address that getOnlineID takes (its query is added when it is sent).
    static std::string onlineIDAddress();
    // The start page for `onlineID` and the stored country.
    std::string startViewURL() const;
    // The rank page reporting `score` and `state`: xmode "round" for a score of 0 or more,
    // "view" for a negative one.
    std::string rankViewURL() const;
    // The rank page at game over.
    std::string gameOverRankViewURL() const;

    // Registers the player: with a member number already stored, answers "1" at once and sends
    // nothing; otherwise sends the join request, whose answer goes to the caller unchanged.
    void joinToScores(eng::Ref* target, AnswerCallback callback);
    // Fetches the online number, joining first when no member number is stored; the answer of
    // the online-number request goes to the caller.
    void getOnlineID(const std::string& joinUrl, const std::string& address, eng::Ref* target,
                     AnswerCallback callback);
    // Stores `text` as the member number and asks for the online number.
    void getNewUniqueID(std::string text);
    void recvNewOnlineID(std::string text);
    // Reports the arrival at round `stage`, with `state` as the highest round reached.
    void communication(eng::Ref* target, AnswerCallback callback, int stage,
                       const std::string& update);
    void recvCommunication(std::string text);

    static eng::Ptr<eng::Dictionary> string2Dictionary(const std::string& text) {
        return ::string2Dictionary(text);
    }
    // A number of an answer as the screens take it: a whole decimal number (an optional sign and
    // digits, blanks around them) within 32 bits; none for anything else (an empty text, "nan",
    // "2.5", "1e9", "12abc", a number past 32 bits), which the screens treat as a failed answer.
    static std::optional<int32_t> wholeNumber(const std::string& text);
    // A run's total as `score` keeps it: its whole part, within 64 bits (0 for NaN).
    static int64_t wholeScore(double total);

    template <class T>
    void joinToScores(T* to, void (T::*answer)(std::string)) {
        joinToScores(static_cast<eng::Ref*>(to), answerCallback(answer));
    }
    template <class T>
    void getOnlineID(const std::string& joinUrl, const std::string& address, T* to,
                     void (T::*answer)(std::string)) {
        getOnlineID(joinUrl, address, static_cast<eng::Ref*>(to), answerCallback(answer));
    }
    template <class T>
    void communication(T* to, void (T::*answer)(std::string), int stage,
                       const std::string& update) {
        communication(static_cast<eng::Ref*>(to), answerCallback(answer), stage, update);
    }

    void withdrawReceiver(const eng::Ref* receiver) override;

    eng::Ref* target = nullptr;  // not owned
    AnswerCallback callback = nullptr;
    std::string idAddress;
    int32_t onlineID = 0;
    DBClass* gameState;
    // The total to report, kept in 64 bits; a query carries it within the protocol's 32 bits.
    int64_t score = 0;
    int32_t state = 0;

  private:
    BVScore();
    std::string rankPageURL(const char* xmode) const;
    void answerTarget(const std::string& text);
    int uniqueID() const;
};
