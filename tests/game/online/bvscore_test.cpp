/*
 * Runs the score client against a recording activity, which captures the URLs it asks to have
 * fetched, while the tests play the server by handing answer texts to URLDelegator under a request
 * number. Captured requests are deciphered before they are compared, so expectations read as plain
 * queries. The client keeps one current caller and reads the member number from the stored
 * defaults, where zero means not joined. That number decides whether a join is sent first, and the
 * later tests check which caller an answer reaches once callers have been replaced or destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DBClass.h"
#include "engine/log.h"
#include "engine_fixture.h"
#include "online/BVScore.h"
#include "online/Base64.h"
#include "online/JNIBridge.h"
#include "online/MessageCipher.h"
#include "online/QueryValue.h"
#include "online/ServerSettings.h"
#include "recording_activity.h"

using online_test::kActivityClass;
using online_test::Receiver;
using online_test::RecordingActivity;

namespace {

// Every test starts as Ann from JP; one that needs a member number stores it under UNIQUEID, which
// otherwise reads as 0.
class BVScoreTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Points the bridge at the recording class before a test can send anything, so that its
        // fetches end up in activity.calls.
        JNIBridge::getInstance()->setJNI(kActivityClass);
        defaults()->setString("nickname", "Ann");
        defaults()->setString("country", "JP");
        // Cleared last, so that the log lines a test compares hold nothing from the setup.
        eng::log::clear();
    }

    static BVScore* client() { return BVScore::sharedObject(); }
    static eng::KeyValueStore* defaults() { return DBClass::sharedInstance()->userDefaults; }
    // Plays the server's answer to one request. Requests are numbered from 1 in each test in the
    // order they are sent, which is what the literal numbers in the tests count.
    static void answer(int32_t requestId, const std::string& text) {
        URLDelegator::getInstance()->sendDataFromURL(text, requestId);
    }

    // The URLs of the fetches sent since the last call.
    std::vector<std::string> takeFetches() {
        std::vector<std::string> urls;
        for (const std::string& call : activity.calls) {
            const std::string prefix = "getDataFromURL(";
            if (!call.starts_with(prefix)) continue;
            // The URL ends at the last comma of the recorded call, so a comma inside the URL
            // itself would not cut it short.
            urls.push_back(call.substr(prefix.size(), call.rfind(',') - prefix.size()));
        }
        // This forgets the other recorded calls as well, not just the fetches.
        activity.calls.clear();
        return urls;
    }

    // "path query" for a request URL: the path after the base address, and the query deciphered
    // with its padding stripped.
    static std::string readRequest(const std::string& url) {
        const std::string& base = ServerSettings::baseAddress();
        size_t cmd = url.find("cmd=");
        // A request that can't be read comes back as a descriptive text, so the caller's
        // comparison fails and shows the URL.
        if (!url.starts_with(base) || cmd == std::string::npos) return "not a request: " + url;
        std::string enciphered = url.substr(cmd + 4);
        EXPECT_TRUE(base64_isCanonical(enciphered)) << url;
        auto plain = des_dec(ServerSettings::cipherKey(), base64_decode(enciphered));
        if (!plain) return "partial blocks: " + url;
        // If the text is all blanks the search gives npos, and npos + 1 wraps to 0, which erases
        // everything. Blanks that belong to the end of the query are lost along with the padding.
        plain->erase(plain->find_last_not_of(' ') + 1);
        return url.substr(base.size(), cmd + 4 - base.size()) + " " + *plain;
    }

    std::vector<std::string> takeRequests() {
        std::vector<std::string> requests;
        for (const std::string& url : takeFetches()) requests.push_back(readRequest(url));
        return requests;
    }

    RecordingActivity activity;
};

using Requests = std::vector<std::string>;

TEST_F(BVScoreTest, EveryRequestCarriesItsPathAndQuery) {
    auto caller = eng::make<Receiver>();
    client()->joinToScores(caller.get(), &Receiver::receive);
    EXPECT_EQ(takeRequests(), Requests{"android_join.php?cmd= nick=Ann&flag=JP"});

    // With a member number stored, getOnlineID ignores the join URL it is given and sends the
    // online-number request at once.
    defaults()->setInt("UNIQUEID", 7);
    client()->getOnlineID(client()->joinURL(), BVScore::onlineIDAddress(), caller.get(),
                          &Receiver::receive);
    EXPECT_EQ(takeRequests(), Requests{"android_getID.php?cmd= memberNo=7&nick=Ann&flag=JP"});

    client()->score = 0;
    client()->state = 12;
    // Stage and update come from the arguments, score and state from the client's fields, and
    // memberID from the stored number 7.
    client()->communication(caller.get(), &Receiver::receive, 5, "YES");
    EXPECT_EQ(takeRequests(), Requests{"android_communication.php?cmd= "
                                       "score=0&state=12&memberID=7&stage=5&update=YES"});

    // The view URLs identify the player by onlineID, here 33, and not by the member number 7. They
    // are only built, not fetched, so they are read directly.
    client()->onlineID = 33;
    client()->score = 1500;
    client()->state = 4;
    EXPECT_EQ(readRequest(client()->startViewURL()),
              "android_startView.php?cmd= memberNo=33&country=JP");
    EXPECT_EQ(readRequest(client()->rankViewURL()),
              "android_rankView.php?cmd= no=33&country=JP&score=1500&state=4&xmode=round&mode=now");
    EXPECT_EQ(readRequest(client()->gameOverRankViewURL()),
              "android_rankView.php?cmd= "
              "no=33&country=JP&score=1500&state=4&xmode=gameover&mode=now");
    // A score of -1 turns the xmode of the rank view from round to view, while the score is still
    // sent.
    client()->score = -1;
    EXPECT_EQ(readRequest(client()->rankViewURL()),
              "android_rankView.php?cmd= no=33&country=JP&score=-1&state=4&xmode=view&mode=now");
}

TEST_F(BVScoreTest, OnlyTheQueryDelimitersInANameAreEncoded) {
    const std::string kana = "\xe3\x82\xbf\xe3\x83\xad\xe3\x82\xa6";  // three katakana
    const std::string hangul = "\xed\x95\x9c\xea\xb8\x80";            // two hangul syllables
    for (const std::string& nick : {std::string("Ann"), kana, hangul, std::string("a b+c/d")}) {
        SCOPED_TRACE(nick);
        defaults()->setString("nickname", nick);
        defaults()->setString("country", "KR");
        // The expected query holds the raw name, so kana, hangul, blanks, + and / have to go in
        // unchanged before the whole query is enciphered.
        EXPECT_EQ(client()->joinURL(), ServerSettings::baseAddress() + "android_join.php?cmd=" +
                                           base64_msg("nick=" + nick + "&flag=KR"));
    }

    // Left as it is, this name would end at the & and add a flag field of its own.
    defaults()->setString("nickname", "x&flag=US");
    defaults()->setString("country", "5%=");
    std::string request = readRequest(client()->joinURL());
    EXPECT_EQ(request, "android_join.php?cmd= nick=x%26flag%3DUS&flag=5%25%3D");
    // The query is split first and each value decoded afterwards; the other order would bring the
    // delimiters back before the split.
    auto fields = string2Dictionary(request.substr(request.find(' ') + 1));
    EXPECT_EQ(fields->keys(), (std::vector<std::string>{"flag", "nick"}));
    EXPECT_EQ(decodeQueryValue(fields->getAs<eng::RefString>("nick")->text()), "x&flag=US");
    EXPECT_EQ(decodeQueryValue(fields->getAs<eng::RefString>("flag")->text()), "5%=");
}

TEST_F(BVScoreTest, JoiningWithAMemberNumberStoredSendsNothingAndAnswersAtOnce) {
    defaults()->setInt("UNIQUEID", 7);
    auto title = eng::make<Receiver>();
    client()->joinToScores(title.get(), &Receiver::receive);
    EXPECT_TRUE(activity.calls.empty());
    // The caller gets the fixed text 1 rather than its member number 7, and gets it before
    // joinToScores returns, as no answer was played.
    EXPECT_EQ(title->answers, std::vector<std::string>{"1"});
    EXPECT_TRUE(DBClass::sharedInstance()->joined);
    EXPECT_TRUE(defaults()->getBool("joined"));
    EXPECT_EQ(logLines(), std::vector<std::string>{"joinToScores in, getUniqueID : 7"});
}

TEST_F(BVScoreTest, AJoinAnswerGoesToTheCallerUnstored) {
    auto title = eng::make<Receiver>();
    client()->joinToScores(title.get(), &Receiver::receive);
    EXPECT_EQ(takeFetches(), std::vector<std::string>{client()->joinURL()});
    answer(1, "88");
    EXPECT_EQ(title->answers, std::vector<std::string>{"88"});
    // Storing the number is left to the caller here, whereas getOnlineID stores the join answer
    // itself.
    EXPECT_EQ(defaults()->getInt("UNIQUEID"), 0);
    EXPECT_FALSE(defaults()->getBool("joined"));
}

// The join answer becomes the member number (whatever it reads as), the online-number request
// sends it, and that answer reaches the caller unchanged while onlineID keeps its value.
TEST_F(BVScoreTest, TheOnlineNumberFlowJoinsFirstAndPassesEveryCodeOn) {
    // Numbers are read from the start of the text up to the first character that doesn't fit: "
    // 9x" gives 9, "12ab" gives 12, while "abc" and the empty text give 0. Negative codes keep
    // their sign.
    const struct {
        const char* joinAnswer;
        int memberNo;
        const char* idAnswer;
        int onlineID;
    } cases[] = {
        {"42", 42, "17", 17}, {"42", 42, "0", 0},   {"42", 42, "-1", -1}, {"42", 42, "-2", -2},
        {"42", 42, "-3", -3}, {"42", 42, "-4", -4}, {"42", 42, "-5", -5}, {"42", 42, "", 0},
        {"abc", 0, "-5", -5}, {"", 0, "-5", -5},    {"-3", -3, "0", 0},   {" 9x", 9, "12ab", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.joinAnswer) + " / " + c.idAnswer);
        // Reset for each case, since a number left by the case before would make getOnlineID skip
        // the join.
        defaults()->setInt("UNIQUEID", 0);
        // No case expects 99, so an answer that failed to set onlineID would show.
        client()->onlineID = 99;
        auto lobby = eng::make<Receiver>();
        std::string joinUrl = client()->joinURL();
        client()->getOnlineID(joinUrl, BVScore::onlineIDAddress(), lobby.get(), &Receiver::receive);
        EXPECT_EQ(takeFetches(), std::vector<std::string>{joinUrl});
        eng::log::clear();
        // Each case sends two requests, the second only once the first is answered, so the newest
        // number is the right one both times.
        answer(URLDelegator::getInstance()->lastId(), c.joinAnswer);
        EXPECT_EQ(defaults()->getInt("UNIQUEID"), c.memberNo);
        EXPECT_EQ(logLines(),
                  std::vector<std::string>{"UNIQUE ID : " + std::to_string(c.memberNo)});
        EXPECT_EQ(takeRequests(), Requests{"android_getID.php?cmd= memberNo=" +
                                           std::to_string(c.memberNo) + "&nick=Ann&flag=JP"});
        // The join answer is used up inside the client; the caller hears only the answer to the
        // second request.
        EXPECT_TRUE(lobby->answers.empty());
        answer(URLDelegator::getInstance()->lastId(), c.idAnswer);
        EXPECT_EQ(lobby->answers, std::vector<std::string>{c.idAnswer});
        EXPECT_EQ(client()->onlineID, c.onlineID);
    }
}

TEST_F(BVScoreTest, TheMemberNumberIsPersistedBeforeTheOnlineNumberIsAsked) {
    auto lobby = eng::make<Receiver>();
    client()->getOnlineID(client()->joinURL(), BVScore::onlineIDAddress(), lobby.get(),
                          &Receiver::receive);
    // The online-number request stays unanswered, so 42 has to be in the file as soon as the join
    // answer has been handled.
    answer(1, "42");
    eng::KeyValueStore::instance().close();  // reads the file again on the next use
    EXPECT_EQ(defaults()->getInt("UNIQUEID"), 42);
}

TEST_F(BVScoreTest, ASecondCallerTakesOverTheFirstAnswer) {
    auto first = eng::make<Receiver>();
    auto second = eng::make<Receiver>();
    client()->communication(first.get(), &Receiver::receive, 3, "NO");
    client()->communication(second.get(), &Receiver::receive, 4, "NO");
    // The client has a single slot for its caller, so even the answer to the first request goes to
    // whoever called last.
    answer(1, "myRank=1&allUser=2&readyUser=1");
    answer(2, "myRank=2&allUser=2&readyUser=2");
    EXPECT_TRUE(first->answers.empty());
    EXPECT_EQ(second->answers, (std::vector<std::string>{"myRank=1&allUser=2&readyUser=1",
                                                         "myRank=2&allUser=2&readyUser=2"}));

    // Two joins in flight: each answer asks for the online number with its own member number.
    takeFetches();
    // No member number is stored yet, so both calls send a join, as requests 3 and 4.
    client()->getOnlineID(client()->joinURL(), BVScore::onlineIDAddress(), first.get(),
                          &Receiver::receive);
    client()->getOnlineID(client()->joinURL(), BVScore::onlineIDAddress(), second.get(),
                          &Receiver::receive);
    // Drops the two join URLs, leaving only the requests that the answers set off for the check
    // below.
    takeFetches();
    answer(3, "5");
    // The stored number is already 5 when this arrives, yet the request that follows must carry 6.
    answer(4, "6");
    EXPECT_EQ(takeRequests(), (Requests{"android_getID.php?cmd= memberNo=5&nick=Ann&flag=JP",
                                        "android_getID.php?cmd= memberNo=6&nick=Ann&flag=JP"}));
}

// Run under the address sanitizer, a delivery to the dead caller would be a use after free.
TEST_F(BVScoreTest, AnAnswerForACallerThatDiedIsNeverDelivered) {
    auto lobby = eng::make<Receiver>();
    client()->communication(lobby.get(), &Receiver::receive, 3, "NO");
    // This was the last reference to the caller: the client holds none of its own, and its target
    // becomes null when the caller dies.
    lobby.reset();
    EXPECT_EQ(client()->target, nullptr);
    answer(1, "myRank=1&allUser=1&readyUser=1");

    // A stored number skips the join, so the online-number request is number 2 and can be answered
    // directly.
    defaults()->setInt("UNIQUEID", 7);
    lobby = eng::make<Receiver>();
    client()->getOnlineID(client()->joinURL(), BVScore::onlineIDAddress(), lobby.get(),
                          &Receiver::receive);
    lobby.reset();
    answer(2, "17");
    // The client still takes the online number from the answer, although there is nobody left to
    // pass it to.
    EXPECT_EQ(client()->onlineID, 17);

    // The death of a caller that was already overtaken leaves the new caller in place.
    auto overtaken = eng::make<Receiver>();
    auto current = eng::make<Receiver>();
    client()->communication(overtaken.get(), &Receiver::receive, 3, "NO");
    client()->communication(current.get(), &Receiver::receive, 3, "NO");
    overtaken.reset();
    // Request 3 was sent for the overtaken caller, and its answer still goes to the current one;
    // request 4 is left open.
    answer(3, "myRank=4");
    EXPECT_EQ(current->answers, std::vector<std::string>{"myRank=4"});
}

}  // namespace
