#pragma once

#include <vector>

#include "storage.h"

namespace tpserver {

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
