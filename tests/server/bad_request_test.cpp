// Requests the server cannot read answer 400 with an empty body and change nothing.
#include <sqlite3.h>

#include <regex>
#include <thread>

#include "online/Base64.h"
#include "online/MessageCipher.h"
#include "protocol/request_query.h"
#include "server_fixture.h"

namespace tptest {
namespace {

using BadRequests = ServerFixture;

// Encodes raw bytes by their length, so zero bytes in encrypted data are kept. It lets a test send
// ciphertext that has been cut, which encodeCommand cannot produce.
std::string base64Of(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST_F(BadRequests, AnswerEmpty400AndChangeNothing) {
    const std::string join = "nick=ann&flag=jp";
    // The text has exactly 16 characters, two DES blocks of 8.
    const std::string whole = des_enc(kKey, join);  // 16 bytes
    // The rows fail at successive stages: no cmd, unreadable Base64, data that does not decrypt,
    // and readable queries with missing or wrong fields. In "truncated block", 12 bytes make one
    // and a half blocks but still give well-formed Base64 of 16 characters, so the block length is
    // what fails.
    struct Case {
        const char* name;
        std::string target;
    } cases[] = {
        {"no cmd", "/android_join.php"},
        {"other field", "/android_join.php?nick=ann"},
        {"bad Base64", "/android_join.php?cmd=@@@@"},
        {"Base64 with a gap",
         "/android_join.php?cmd=" + tpserver::encodeCommand(join, kKey).insert(4, "*")},
        {"wrong key", "/android_join.php?cmd=" + tpserver::encodeCommand(join, "ZZZZZZZZ")},
        {"truncated block", "/android_join.php?cmd=" + base64Of(whole.substr(0, 12))},
        {"missing field",
         "/android_getID.php?cmd=" + tpserver::encodeCommand("nick=a&flag=b", kKey)},
        {"number field not a number",
         "/android_communication.php?cmd=" +
             tpserver::encodeCommand("score=0&state=x&memberID=1&stage=1&update=NO", kKey)},
        {"unknown xmode",
         "/android_rankView.php?cmd=" +
             tpserver::encodeCommand("no=1&country=us&score=5&state=1&xmode=all&mode=now", kKey)},
    };
    for (const Case& c : cases) {
        auto res = get(c.target);
        // Fatal, because a request without a response leaves nothing to dereference below.
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, 400) << c.name;
        EXPECT_EQ(res->body, "") << c.name;
    }
    // A request line too long to read is refused before any route sees it.
    auto huge = get("/android_join.php?cmd=" + std::string(1 << 20, 'A'));
    // The target holds 1,048,576 letters, and the status is 414 instead of the 400 the other cases
    // get.
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 414);
    // Nothing was registered: no station has anyone, no ranking anything.
    auto ranking = get("/api/unlimited");
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->body, "{\"ranking\":[]}\n");
    // Counts the rows in the database itself, since a member without a score might not show up in
    // a ranking.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(config_.databasePath.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM members", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    // The statement has to be finalized first, as sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST_F(BadRequests, LogOneLinePerRequestWithoutKeyOrQuery) {
    std::string cmd = tpserver::encodeCommand("nick=ann&flag=jp", kKey);
    get("/android_join.php?cmd=" + cmd);
    get("/android_join.php?cmd=@@@@");
    // The line is written once the answer has gone out.
    std::vector<std::string> lines;
    // Polls for up to 200 * 5 ms, about one second, and stops as soon as both lines are there.
    for (int i = 0; i < 200 && (lines = logLines()).size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(lines.size(), 2u);
    // regex_match needs the whole line to fit, so a query string after the path would fail here.
    // The searches below look separately for the key, the encoded command and the nickname inside
    // it.
    std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z /android_join\.php (200|400) \d+us)");
    for (const std::string& l : lines) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        EXPECT_EQ(l.find(kKey), std::string::npos);
        EXPECT_EQ(l.find(cmd), std::string::npos);
        EXPECT_EQ(l.find("ann"), std::string::npos);
    }
}

}  // namespace
}  // namespace tptest
