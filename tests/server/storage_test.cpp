// The same storage cases against each back end: SQLite on a temporary file, and PostgreSQL on a
// server this test program starts once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "postgres_instance.h"
#include "storage/storage.h"

namespace tptest {
namespace {

using tpserver::IdentityOutcome;
using tpserver::StationPlace;
using tpserver::Storage;

// Each case runs once per back end on a store opened for it alone, so counts and ranks can be
// written as exact numbers. The helpers shorten results to a string or a number that one line can
// compare.
class StorageTest : public ::testing::TestWithParam<std::string> {
  protected:
    // A failed assertion or a skip leaves only this method, but googletest then does not run the
    // test body, so the cases may use `storage_` unchecked. `TearDown` still runs, possibly with a
    // null store.
    void SetUp() override {
        std::string error;
        if (GetParam() == "sqlite") {
            char pattern[] = "/tmp/tp-storage-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            dir_ = pattern;
            storage_ = tpserver::openSqliteStorage(dir_ + "/scores.db", &error);
        } else {
            PostgresInstance& pg = PostgresInstance::shared();
            if (pg.conninfo().empty()) GTEST_SKIP() << "no PostgreSQL: " << pg.problem();
            storage_ = tpserver::openPostgresStorage(pg.freshDatabase(), &error);
        }
        ASSERT_TRUE(storage_) << error;
    }
    void TearDown() override {
        // The store is closed before its folder goes. For PostgreSQL `dir_` stays empty, as the
        // data folder belongs to the shared instance and outlives the case.
        storage_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    int64_t join(const std::string& nick) {
        auto id = storage_->join(nick, "us");
        EXPECT_TRUE(id.ok());
        return id.value;
    }
    // Reports an arrival as "rank/all/ready": "2/2/2" is the second member to arrive, of two who
    // ever came, with two there now. A failed call and an unknown member both give "none".
    std::string place(int64_t member, int32_t station) {
        auto p = storage_->arrive(member, station, station);
        if (!p.ok() || !p.value) return "none";
        return std::to_string(p.value->myRank) + "/" + std::to_string(p.value->allUser) + "/" +
               std::to_string(p.value->readyUser);
    }
    // Gives the rank of this score, or -1 when the store returns no rank, which keeps an unknown
    // member apart from any real rank.
    int64_t record(int64_t member, int64_t score, bool gameOver = false) {
        auto rank = storage_->recordScore(member, score, 4, gameOver);
        EXPECT_TRUE(rank.ok());
        return rank.value.value_or(-1);
    }
    std::string dir_;
    std::unique_ptr<Storage> storage_;
};

TEST_P(StorageTest, MembersKeepTheirOwnNicknames) {
    int64_t ann = join("ann"), other = join("ann"), none = join("");
    EXPECT_GT(ann, 0);
    EXPECT_GT(other, 0);
    EXPECT_GT(none, 0);
    EXPECT_NE(ann, other);
    EXPECT_NE(other, none);
    // The second "ann" joined without the name: it was taken.
    EXPECT_EQ(storage_->member(other).value->nick, "");
    EXPECT_EQ(storage_->setIdentity(other, "ann", "de").value, IdentityOutcome::nickTaken);
    // Setting the name a member already holds is no clash with itself; only the flag changes here.
    EXPECT_EQ(storage_->setIdentity(ann, "ann", "de").value, IdentityOutcome::updated);
    EXPECT_EQ(storage_->setIdentity(0, "zed", "de").value, IdentityOutcome::unknownMember);
    // Quotes and an SQL comment mark must come back unchanged, so a back end has to pass names as
    // data and not as part of a statement.
    EXPECT_EQ(storage_->setIdentity(other, "o'brien\"; --", "fr").value, IdentityOutcome::updated);
    auto member = storage_->member(other);
    ASSERT_TRUE(member.ok() && member.value);
    EXPECT_EQ(member.value->nick, "o'brien\"; --");
    EXPECT_EQ(member.value->flag, "fr");
    EXPECT_FALSE(storage_->member(0).value);
}

TEST_P(StorageTest, StationsKeepFirstArrivalsAndWhoIsThere) {
    int64_t a = join("a"), b = join("b");
    // Moving to station 4 takes b off station 3 but keeps b's first arrival there. When a reports
    // station 3 again, the rank is still 1 and two have come, but only a is there: "1/2/1".
    EXPECT_EQ(place(a, 3), "1/1/1");
    EXPECT_EQ(place(b, 3), "2/2/2");
    EXPECT_EQ(place(b, 4), "1/1/1");
    EXPECT_EQ(place(a, 3), "1/2/1");
    EXPECT_EQ(place(0, 3), "none");
    auto counts = storage_->stationCounts(3);
    EXPECT_EQ(counts.value.allUser, 2);
    EXPECT_EQ(counts.value.readyUser, 1);
    auto top = storage_->stationTop(3, 10);
    ASSERT_EQ(top.value.size(), 2u);
    EXPECT_EQ(top.value[0].nick, "a");
    EXPECT_EQ(top.value[1].rank, 2);
    EXPECT_EQ(storage_->member(a).value->maxRound, 3);
    EXPECT_EQ(storage_->member(b).value->maxRound, 4);
}

TEST_P(StorageTest, RankingKeepsBestScoresWithSharedRanks) {
    int64_t a = join("a"), b = join("b"), c = join("c"), d = join("d");
    // A rank is one more than the number of other members with a better score. For a's 50 these
    // are b (300) and c (100), which gives 3; a's own 100 is not counted. For d's 0 all three are
    // better, which gives 4.
    EXPECT_EQ(record(a, 100), 1);
    EXPECT_EQ(record(b, 300), 1);
    EXPECT_EQ(record(c, 100), 2);  // ties a
    EXPECT_EQ(record(a, 50), 3);   // worse than a's best: not kept, ranked among the others
    EXPECT_EQ(record(d, 0), 4);
    EXPECT_EQ(record(0, 10), -1);  // unknown member
    EXPECT_EQ(storage_->unlimitedRank(a).value, 2);
    EXPECT_EQ(storage_->unlimitedRank(c).value, 2);
    EXPECT_EQ(storage_->unlimitedRank(0).value, 0);

    auto top = storage_->unlimitedTop(10);
    ASSERT_EQ(top.value.size(), 4u);
    std::string order;
    for (const auto& row : top.value)
        order += row.nick + std::to_string(row.rank) + ":" + std::to_string(row.score) + " ";
    // Equal scores are listed by member number.
    EXPECT_EQ(order, a < c ? "b1:300 a2:100 c2:100 d4:0 " : "b1:300 c2:100 a2:100 d4:0 ");

    // One neighbour on each side of c in the listed order. With a < c the list is b, a, c, d and
    // the result a, c, d; otherwise it is b, c, a, d and the result b, c, a.
    auto around = storage_->unlimitedAround(c, 1);
    ASSERT_EQ(around.value.size(), 3u);
    EXPECT_EQ(around.value[0].nick, a < c ? "a" : "b");
    EXPECT_EQ(around.value[1].nick, "c");
    EXPECT_EQ(around.value[2].nick, a < c ? "d" : "a");
}

TEST_P(StorageTest, GameOverRanksEarnMedals) {
    // Scores must be recorded from best to worst: the medal follows the rank at the moment the
    // game ends. In rising order each member would rank first when recorded.
    std::vector<int64_t> members;
    for (int i = 0; i < 11; ++i) members.push_back(join("m" + std::to_string(i)));
    // Scores 1100, 1000, ... 100: the ranks 1 to 11 in order.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(record(members[i], 1100 - 100 * i, true), i + 1);
    // One row per member, one column per entry of `medals`: ranks 1 to 4 each add one to their own
    // entry and nothing to the others.
    int64_t expected[][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        tpserver::Member m = *storage_->member(members[i]).value;
        EXPECT_EQ(std::vector<int64_t>(m.medals, m.medals + 4),
                  std::vector<int64_t>(expected[i], expected[i] + 4))
            << i;
    }
    tpserver::Member last = *storage_->member(members[10]).value;
    EXPECT_EQ(last.medals[0] + last.medals[1] + last.medals[2] + last.medals[3], 0);
}

// The parameter doubles as the test name's suffix, so it may hold only letters, digits and
// underscores. `SetUp` takes anything but "sqlite" as PostgreSQL.
INSTANTIATE_TEST_SUITE_P(BackEnds, StorageTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tptest
