// The rank and medal arithmetic both storage back ends share.
#include "storage/ranking.h"

#include <gtest/gtest.h>

#include <vector>

namespace tpserver {
namespace {

// Ranks 1 to 3 map to medals 1 to 3, and both 4 and 10 to medal 4. Zero, negative ranks and 11
// give 0.
TEST(Ranking, MedalsGoToTheFirstTenOnly) {
    const struct {
        int64_t rank;
        int medal;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {10, 4}, {11, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(medalForRank(c.rank), c.medal) << c.rank;
}

TEST(Ranking, ARunBelowTheMembersBestDoesNotCountThatBest) {
    EXPECT_EQ(rankOfRun(0, 500, 500), 1) << "a new best with nobody above";
    // The three above include the member's own 500, so two others remain and the run of 400 ranks
    // 2 + 1 = 3.
    EXPECT_EQ(rankOfRun(3, 500, 400), 3) << "the member's own better best is among the 3 above";
    EXPECT_EQ(rankOfRun(2, 400, 400), 3);
}

TEST(Ranking, EqualScoresShareARankAndTheTreeIsAskedTwiceAtMost) {
    std::vector<ScoreRow> rows(5);
    const int64_t scores[] = {90, 90, 70, 70, 50};
    for (size_t i = 0; i < rows.size(); ++i) rows[i].score = scores[i];
    std::vector<int64_t> asked;
    // Records each score it is asked about, so the test can check the number of queries as well as
    // the ranks.
    auto countAbove = [&asked](int64_t score) {
        asked.push_back(score);
        return Stored<int64_t>::success(score == 90 ? 4 : 6);  // 4 members beat the first row
    };
    Stored<std::vector<ScoreRow>> ranked = withRanks(rows, countAbove);
    ASSERT_TRUE(ranked.ok());
    std::vector<int64_t> ranks;
    for (const ScoreRow& r : ranked.value) ranks.push_back(r.rank);
    // Four above 90 give rank 5, and six above 70 give rank 7. The row with 50 comes after two
    // rows at rank 7, so it gets 9 without a third query.
    EXPECT_EQ(ranks, (std::vector<int64_t>{5, 5, 7, 7, 9}));
    EXPECT_EQ(asked, (std::vector<int64_t>{90, 70})) << "later ranks follow from the positions";

    auto failing = [](int64_t) { return Stored<int64_t>::failure(StoreStatus::busy); };
    EXPECT_EQ(withRanks(rows, failing).status, StoreStatus::busy);
}

}  // namespace
}  // namespace tpserver
