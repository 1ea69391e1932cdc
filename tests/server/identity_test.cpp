// Who a member is: its number, its nickname and its flag, as a hostile or careless client sends
// them.
#include <sqlite3.h>

#include <set>

#include "online/QueryValue.h"
#include "server_fixture.h"

namespace tptest {
namespace {

// Sends identity requests as the game would and compares either the answer or the row that ends up
// in the database. The helpers build the join, number and ranking requests, escaping names and
// flags so that arbitrary bytes reach the server intact. Another helper reads a column through its
// own SQLite connection, past the server, to show what was really stored. Most tests first join a
// member and use the number in the answer for their later requests.
class Identity : public ServerFixture {
  protected:
    std::string join(const std::string& nick, const std::string& flag) {
        return answer("/android_join.php",
                      "nick=" + queryValue(nick) + "&flag=" + queryValue(flag));
    }
    // The answer is the member's own number when the name is accepted, "-1" when another member
    // has it and "-2" when the name itself is refused.
    std::string getID(const std::string& member, const std::string& nick,
                      const std::string& flag = "us") {
        return answer("/android_getID.php", "memberNo=" + member + "&nick=" + queryValue(nick) +
                                                "&flag=" + queryValue(flag));
    }
    std::string rankView(const std::string& member, int score, int round, const char* xmode) {
        return answer("/android_rankView.php", "no=" + member + "&country=us&score=" +
                                                   std::to_string(score) + "&state=" +
                                                   std::to_string(round) + "&xmode=" + xmode +
                                                   "&mode=now");
    }
    // One column of a member's row, read from the file.
    std::string column(const std::string& member, const char* name) {
        sqlite3* db = nullptr;
        sqlite3_open(config_.databasePath.c_str(), &db);
        sqlite3_stmt* q = nullptr;
        std::string sql = std::string("SELECT ") + name + " FROM members WHERE id = " + member;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
        // A missing row, a NULL and an empty text stay three different results; the flag test
        // depends on that, since it expects a row holding an empty string. A statement that fails
        // to prepare also ends as "(no row)".
        std::string value = "(no row)";
        if (sqlite3_step(q) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(q, 0);
            // The text belongs to the statement and is gone after finalize, so it is copied here,
            // by length, which keeps bytes that are not valid UTF-8.
            value = text ? std::string(reinterpret_cast<const char*>(text),
                                       size_t(sqlite3_column_bytes(q, 0)))
                         : "(null)";
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
        return value;
    }
};

TEST_F(Identity, NewMembersGetRandomNumbers) {
    std::set<long long> numbers;
    bool sequential = true;
    long long previous = 0;
    for (int i = 0; i < 20; ++i) {
        long long n = std::stoll(join("", "us"));
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 2147483647LL);
        // One step other than +1 is enough to clear the flag; the first number has no predecessor
        // to be compared with.
        if (i > 0 && n != previous + 1) sequential = false;
        previous = n;
        numbers.insert(n);
    }
    EXPECT_EQ(numbers.size(), 20u);
    EXPECT_FALSE(sequential);
}

TEST_F(Identity, AGameOverReportEarnsItsMedalOnce) {
    std::string ann = join("ann", "jp");
    // Five identical reports, as a client that repeats its request would send them, must count as
    // one run.
    for (int replay = 0; replay < 5; ++replay) rankView(ann, 900, 4, "gameover");
    std::string start = answer("/android_startView.php", "memberNo=" + ann + "&country=jp");
    // The "<" closes the number, so that "gold 10" cannot pass for "gold 1".
    EXPECT_NE(start.find("gold 1<"), std::string::npos) << start;
    rankView(ann, 950, 5, "gameover");  // another run
    start = answer("/android_startView.php", "memberNo=" + ann + "&country=jp");
    EXPECT_NE(start.find("gold 2<"), std::string::npos) << start;
}

TEST_F(Identity, ACountryThatIsNoFlagCodeIsStoredEmpty) {
    struct Case {
        const char* name;
        std::string flag, stored;
    } cases[] = {
        {"a flag code", "de", "de"},
        {"a region name", "scotland", "scotland"},
        {"invalid UTF-8", "j\xffp", ""},
        {"3,050 bytes", std::string(3050, 'a'), ""},
        {"capitals", "JP", ""},
        {"markup", "<b>", ""},
    };
    for (const Case& c : cases) {
        std::string member = join("", c.flag);
        EXPECT_EQ(column(member, "flag"), c.stored) << c.name;
        // The online number request may set the flag too (the longest one is refused whole).
        game("/android_getID.php", "memberNo=" + member + "&nick=n" +
                                       std::to_string(&c - cases) + "&flag=" + queryValue(c.flag));
        EXPECT_EQ(column(member, "flag"), c.stored) << c.name;
    }
}

TEST_F(Identity, JsonViewsAreValidUtf8WhateverTheStoreHolds) {
    std::string member = join("ann", "jp");
    // The report gives the member a score, so that the view has a row with its name in it.
    rankView(member, 100, 2, "round");
    // A name stored before names were checked, with a broken sequence in it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(config_.databasePath.c_str(), &db), SQLITE_OK);
    // SQLite does not check the bytes when it casts a blob to text, so this puts in the row what a
    // request could not.
    std::string sql = "UPDATE members SET nick = CAST(X'61FF62C3' AS TEXT) WHERE id = " + member;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto json = get("/api/unlimited");
    ASSERT_TRUE(json);
    // Each broken byte becomes U+FFFD while the "a" and "b" around it survive. The literal is
    // split before the "b" because that is a hex digit and would be read as part of the escape.
    EXPECT_NE(json->body.find("\"nick\":\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""), std::string::npos)
        << json->body;
}

TEST_F(Identity, InvisibleAndLookAlikeNicknamesAreRefused) {
    std::string alice = join("alice", "us");
    std::string other = join("", "us");
    struct Case {
        const char* name;
        std::string nick, code;
    } cases[] = {
        {"blank", "   ", "-2"},
        {"an ideographic space", "\u3000", "-2"},
        {"a zero-width space alone", "\u200b", "-2"},
        {"a zero-width space inside", "bo\u200bb", "-2"},
        {"a right-to-left override", "\u202eevil", "-2"},
        {"a Hangul filler", "\u3164", "-2"},
        {"a reserved word in full width", "\uff21\uff24\uff2d\uff29\uff2e", "-2"},
        {"another case", "ALICE", "-1"},
        {"full-width letters", "\uff41\uff4c\uff49\uff43\uff45", "-1"},
        {"a ligature", "\ufb01sh", other},  // "fish" is free
        {"the same ligature again", "fish", other},
        {"an accented name", "Zo\u00eb", other},
        {"an emoji with its look picked", "\u2764\ufe0f", other},
    };
    // The order matters, since all cases rename the same member: "fish" is accepted the second
    // time because the ligature already gave that name to this member, and the emoji, last to be
    // accepted, is the name read back below.
    for (const Case& c : cases) EXPECT_EQ(getID(other, c.nick), c.code) << c.name;
    // Names are kept as they were sent.
    EXPECT_EQ(column(other, "nick"), "\u2764\ufe0f");
    // The same letters in another case were refused to the other member above, so the comparison
    // must leave out the member's own row.
    EXPECT_EQ(getID(alice, "Alice"), alice) << "a member may change the case of its own name";
    EXPECT_EQ(column(alice, "nick"), "Alice");
}

}  // namespace
}  // namespace tptest
