#pragma once

#include <vector>

#include "storage.h"

namespace tpserver {

// The medal a rank earns at a game over: 1 to 3 for the first three, 4 for ranks 4 to 10, else 0.
inline int medalForRank(int64_t rank) {
    if (rank >= 1 && rank <= 3) return int(rank);
    if (rank >= 4 && rank <= 10) return 4;
    return 0;
}

// The rank of a run that scored `score`, with `above` scores above it in the ranking and the
// member's best now `best`: that best counts as "above" only when it beats this run.
inline int64_t rankOfRun(int64_t above, int64_t best, int64_t score) {
    return above + 1 - (best > score ? 1 : 0);
}

// Fills in the ranks of consecutive rows of the ranking, best first. Equal scores share a rank,
// so only the first row and the first row after its group of equals ask `countAbove` (the
// number of scores above a score); every later rank follows from the row's position.
template <class CountAbove>
Stored<std::vector<ScoreRow>> withRanks(std::vector<ScoreRow> rows, CountAbove&& countAbove) {
    size_t anchor = 0;  // the row whose rank came from the tree last
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i].score == rows[i - 1].score) {
            rows[i].rank = rows[i - 1].rank;
        } else if (i == 0 || anchor == 0) {
            Stored<int64_t> above = countAbove(rows[i].score);
            if (!above.ok()) return Stored<std::vector<ScoreRow>>::failure(above.status);
            rows[i].rank = above.value + 1;
            anchor = i;
        } else {
            rows[i].rank = rows[anchor].rank + int64_t(i - anchor);
        }
    }
    return Stored<std::vector<ScoreRow>>::success(std::move(rows));
}

}  // namespace tpserver
