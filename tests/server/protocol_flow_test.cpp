// The game's requests end to end against a real server on loopback: the queries are built as the
// client builds them (values through queryValue) and enciphered with the shared cipher.
#include <sqlite3.h>

#include <regex>

#include "online/AnswerParser.h"
#include "online/QueryValue.h"
#include "server_fixture.h"

namespace tptest {
namespace {

class ProtocolFlow : public ServerFixture {
  protected:
    std::string join(const std::string& nick, const std::string& flag) {
        return answer("/android_join.php",
                      "nick=" + queryValue(nick) + "&flag=" + queryValue(flag));
    }
    std::string getID(const std::string& member, const std::string& nick, const std::string& flag) {
        return answer("/android_getID.php", "memberNo=" + member + "&nick=" + queryValue(nick) +
                                                "&flag=" + queryValue(flag));
    }
    std::string communication(const std::string& member, int stage, int maxRound = 1) {
        return answer("/android_communication.php",
                      "score=0&state=" + std::to_string(maxRound) + "&memberID=" + member +
                          "&stage=" + std::to_string(stage) + "&update=NO");
    }
    std::string rankView(const std::string& member, int score, const std::string& xmode) {
        return answer("/android_rankView.php", "no=" + member +
                                                   "&country=us&score=" + std::to_string(score) +
                                                   "&state=3&xmode=" + xmode + "&mode=now");
    }
    // The answer text a page carries in its meta element.
    static std::string metaAnswer(const std::string& page) {
        std::smatch m;
        std::regex meta(R"re(<meta name="tumbleport-answer" content="([^"]*)">)re");
        return std::regex_search(page, m, meta) ? m[1].str() : "(none)";
    }
    static std::string field(const std::string& answerText, const std::string& key) {
        eng::Ptr<eng::Dictionary> answer = string2Dictionary(answerText);
        auto* value = answer->getAs<eng::RefString>(key);
        return value ? value->text() : "(none)";
    }
};

TEST_F(ProtocolFlow, JoinAndOnlineNumberAnswerEveryCode) {
    std::string ann = join("ann", "jp");
    std::string bob = join("bob", "kr");
    EXPECT_GT(std::stoll(ann), 0);
    EXPECT_NE(ann, bob);
    struct Case {
        std::string member, nick, expected;
    } cases[] = {
        {ann, "ann", ann},     // success: the online number
        {bob, "ann", "-1"},    // another member's nickname
        {bob, "Admin", "-2"},  // a reserved word
        {bob, "", "-3"},       // empty
        {"2147483647" == ann || "2147483647" == bob ? "2147483646" : "2147483647", "zed",
         "-5"},                // unknown member
        {"0", "zed", "-5"},    // never joined
        {bob, "bobby", bob},   // a free name: taken over
    };
    for (const Case& c : cases)
        EXPECT_EQ(getID(c.member, c.nick, "de"), c.expected) << c.member << " " << c.nick;

    // bob's record holds the last identity accepted; the refused ones changed nothing.
    communication(bob, 1);
    auto json = get("/api/ranking?station=1");
    ASSERT_TRUE(json);
    EXPECT_NE(json->body.find("\"nick\":\"bobby\",\"flag\":\"de\""), std::string::npos)
        << json->body;
}

TEST_F(ProtocolFlow, OnlineNumberReportsStorageFaults) {
    std::string ann = join("ann", "jp");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(config_.databasePath.c_str(), &db), SQLITE_OK);
    // Another writer holds the file: the server cannot answer.
    server_.reset();
    config_.storageTimeoutMs = 50;
    std::string error;
    server_ = tpserver::ScoreServer::open(config_, &error);
    ASSERT_TRUE(server_) << error;
    server_->start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(getID(ann, "ann", "jp"), "0");
    ASSERT_EQ(sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // The table is gone: a storage failure.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE members", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(getID(ann, "ann", "jp"), "-4");
}

TEST_F(ProtocolFlow, NicknameWithQueryCharactersStaysOneField) {
    std::string member = join("a&flag=zz", "fr");
    EXPECT_EQ(getID(member, "x=1&y%", "fr"), member);
    communication(member, 1);
    auto json = get("/api/ranking?station=1");
    ASSERT_TRUE(json);
    EXPECT_NE(json->body.find("\"nick\":\"x=1&y%\",\"flag\":\"fr\""), std::string::npos)
        << json->body;
}

TEST_F(ProtocolFlow, CommunicationCountsArrivalsAndPresence) {
    std::string a = join("a", "us"), b = join("b", "us"), c = join("c", "us");
    auto place = [&](const std::string& m, int stage) {
        std::string text = communication(m, stage);
        return field(text, "myRank") + "/" + field(text, "allUser") + "/" +
               field(text, "readyUser");
    };
    EXPECT_EQ(place(a, 1), "1/1/1");
    EXPECT_EQ(place(b, 1), "2/2/2");
    EXPECT_EQ(place(a, 2), "1/1/1");  // a moves on: first at station 2
    EXPECT_EQ(place(c, 1), "3/3/2");  // station 1 now holds b and c
    EXPECT_EQ(place(b, 1), "2/3/2");  // a second report keeps the first arrival's place
    EXPECT_EQ(place(a, 1), "1/3/3");  // back again: still first
    EXPECT_EQ(communication("77", 1), "myRank=0&allUser=3&readyUser=3");  // unknown member
}

TEST_F(ProtocolFlow, RankViewRecordsRunsAndPagesCarryTheAnswer) {
    std::string a = join("ann", "jp"), b = join("<b>&bo", "kr");
    EXPECT_EQ(metaAnswer(rankView(a, 500, "round")), "myRank=1");
    EXPECT_EQ(metaAnswer(rankView(b, 300, "round")), "myRank=2");
    EXPECT_EQ(metaAnswer(rankView(b, 900, "gameover")), "myRank=1");
    EXPECT_EQ(metaAnswer(rankView(a, -1, "view")), "myRank=2");  // shows only
    std::string page = rankView(a, 100, "view");
    EXPECT_EQ(metaAnswer(page), "myRank=2");
    EXPECT_NE(page.find("&lt;b&gt;&amp;bo"), std::string::npos);
    EXPECT_EQ(page.find("<b>&bo"), std::string::npos);
    EXPECT_NE(page.find("flags/kr.png"), std::string::npos);

    // The game over at rank 1 earned b a gold medal.
    std::string start = answer("/android_startView.php", "memberNo=" + b + "&country=kr");
    EXPECT_EQ(metaAnswer(start), "myRank=1");
    EXPECT_NE(start.find("gold 1"), std::string::npos) << start;

    auto flag = get("/flags/kr.png");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->status, 200);
    EXPECT_EQ(flag->get_header_value("Content-Type"), "image/png");
    auto json = get("/api/unlimited");
    ASSERT_TRUE(json);
    EXPECT_NE(json->body.find("{\"rank\":1,\"nick\":\"<b>&bo\",\"flag\":\"kr\",\"score\":900"),
              std::string::npos)
        << json->body;
}

}  // namespace
}  // namespace tptest
