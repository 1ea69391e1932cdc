#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tpserver::score_tree {

// The unlimited ranking counts scores in a binary indexed tree kept in a table of (node, count)
// rows: score s sits at position s + 1 of 2^31 positions. Adding or removing a score touches at
// most 32 nodes, and the number of scores above s is the root node's count less the prefix sum
// up to s + 1, read from at most 31 nodes: a rank costs O(log) primary-key lookups whatever the
// number of members.
inline constexpr int64_t kPositions = int64_t(1) << 31;
inline constexpr int64_t kRoot = kPositions;  // holds the count of every score

inline int64_t positionOf(int64_t score) {
    return score < 0 ? 1 : (score >= kPositions ? kPositions : score + 1);
}

// The nodes whose counts change when a score is added or removed.
inline std::vector<int64_t> updateNodes(int64_t score) {
    std::vector<int64_t> nodes;
    for (int64_t i = positionOf(score); i <= kPositions; i += i & -i) nodes.push_back(i);
    return nodes;
}

// The nodes whose counts sum to the number of scores at or below `score`.
inline std::vector<int64_t> prefixNodes(int64_t score) {
    std::vector<int64_t> nodes;
    for (int64_t i = positionOf(score); i > 0; i -= i & -i) nodes.push_back(i);
    return nodes;
}

// The count changes, by node in ascending order, that replace a member's best score `from` (none
// when it had none) with `to`. Every writer takes its node locks in this one order.
inline std::vector<std::pair<int64_t, int64_t>> replaceChanges(std::optional<int64_t> from,
                                                               int64_t to) {
    std::map<int64_t, int64_t> deltas;
    if (from)
        for (int64_t node : updateNodes(*from)) deltas[node] -= 1;
    for (int64_t node : updateNodes(to)) deltas[node] += 1;
    std::vector<std::pair<int64_t, int64_t>> changes;
    for (auto [node, delta] : deltas)
        if (delta != 0) changes.emplace_back(node, delta);
    return changes;
}

}  // namespace tpserver::score_tree
