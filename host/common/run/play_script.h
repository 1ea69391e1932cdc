#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "game_host.h"
#include "save_problems.h"
#include "script.h"

namespace headless {

// What a host may do at the moments of a scripted run.
struct PlayMarks {
    std::function<void()> firstFrame;  // the end of the first frame
    std::function<void()> gameBuilt;   // the game is launched, before the first command
    std::function<void()> scriptEnd;   // the last command played, before the game is torn down
};

// Plays `commands` with a game of `options` (its data folder chosen by the caller), the dumps
// on `dumps`, failed saves told through `saving` as they happen. The store is written and closed
// at the end, so a temporary data folder can go then. The runner's status, or 1 when a change
// could not be saved: a run whose changes were lost did not do what it was asked.
int playScript(const GameOptions& options, const std::vector<Command>& commands,
               std::ostream& dumps, SaveProblemReporter& saving, const PlayMarks& marks = {});

}  // namespace headless
