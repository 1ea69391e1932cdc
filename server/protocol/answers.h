#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/storage.h"

namespace tpserver {

// The getID codes the game knows besides a positive online number.
enum class IdCode : int {
    cannotAnswer = 0,
    nickTaken = -1,
    nickRefused = -2,
    nickEmpty = -3,
    storageFailure = -4,
    unknownMember = -5,
};

// The code a nickname earns before any lookup: nickEmpty, nickRefused (a reserved word in any
// case or width, more than 64 bytes, not UTF-8, blank, or holding control characters or
// invisible ones such as bidirectional controls), or nothing when it may be used.
std::optional<IdCode> nicknameProblem(const std::string& nick);
// Whether a country may name a flag picture: 1 to 16 lower-case letters.
bool isFlagCode(std::string_view code);


// The page at "/": what the server is and its JSON paths.
std::string homePage();

// "myRank=…&allUser=…&readyUser=…"
std::string communicationAnswer(const StationPlace& place);

// The start page: the member's medals and rank, and the top of the unlimited ranking.
std::string startPage(const std::optional<Member>& member, int64_t myRank,
                      const std::vector<ScoreRow>& top);
// The rank page: the unlimited ranking around the member, its own row marked.
std::string rankPage(int64_t memberId, int64_t myRank, const std::vector<ScoreRow>& rows);

std::string stationJson(int32_t station, const StationPlace& counts,
                        const std::vector<StationRow>& rows);
std::string unlimitedJson(const std::vector<ScoreRow>& rows);

}  // namespace tpserver
